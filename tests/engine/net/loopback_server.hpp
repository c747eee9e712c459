#pragma once
// A small HTTP/1.1 server of the tests' own on 127.0.0.1 (port 0: the system picks one), with
// scripted replies per path. Started by the constructor, stopped (connections closed, threads
// joined) by the destructor.

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/web_client.hpp"

namespace cb::test {

struct Reply {
  enum class Kind { Normal, CutBody, Stall };
  Kind kind = Kind::Normal;
  int status = 200;
  std::string body;
  std::string location;  // a Location header (redirects)
  std::string contentType = "application/octet-stream";
};

// A web client's settings for talking to this server: loopback http allowed, short time-outs.
inline cb::WebClientConfig loopbackWebConfig(const std::filesystem::path& cacheFolder) {
  cb::WebClientConfig c;
  c.cacheFolder = cacheFolder;
  c.rules.allowLoopbackHttp = true;
  c.connectTimeoutMs = 1000;
  c.totalTimeoutMs = 1500;
  return c;
}

// A PNG of w x h pixels in a solid colour with a darker border, made with stb_image_write.
std::string makePng(int w, int h, unsigned rgb);

class LoopbackServer {
 public:
  LoopbackServer();
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  void set(const std::string& path, Reply reply);
  std::string url(const std::string& path) const;  // http://127.0.0.1:PORT/path
  int port() const { return port_; }
  int requests(const std::string& path) const;

 private:
  void acceptLoop();
  void serve(int fd);

  int listenFd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::map<std::string, Reply> replies_;
  std::map<std::string, int> counts_;
  std::vector<std::thread> connections_;
  std::thread acceptor_;
};

}  // namespace cb::test
