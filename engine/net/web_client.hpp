#pragma once
// The game's downloads: libcurl on a few worker threads (one transfer each), results handed to
// the main thread at the start of each frame (the input phase) so routines waiting on them resume
// there. Other threads never touch scene state: the worker only fills in download results and
// writes the cache.
//
// Every transfer: https (or loopback http where allowed, see fetch_rules.hpp), also after each
// redirect, which the client follows itself; at most `maxRedirects` of them; connect and total
// time-outs; a cap on the body; TLS verified; no cookies, no .netrc, no credentials. A text must
// be UTF-8 and an image must pass decodeImage before it is kept or cached. When the network
// fails (no connection, time-out, a cut-off body) a copy cached from an earlier run is served.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine_system.hpp"
#include "engine/net/download.hpp"
#include "engine/net/fetch_rules.hpp"
#include "engine/net/web_cache.hpp"

namespace cb {

inline constexpr std::size_t kMaxTextDownloadBytes = 64 * 1024;         // a feed is a few kB
inline constexpr std::size_t kMaxImageDownloadBytes = 4 * 1024 * 1024;  // an image a few MB

struct WebClientConfig {
  std::filesystem::path cacheFolder;  // empty: no disk cache
  FetchRules rules;
  long connectTimeoutMs = 8000;
  long totalTimeoutMs = 20000;  // for the whole chain of redirects
  int maxRedirects = 3;
};

class WebClient : public EngineSystem {
 public:
  explicit WebClient(WebClientConfig config = {});
  ~WebClient() override;
  WebClient(const WebClient&) = delete;
  WebClient& operator=(const WebClient&) = delete;

  // The client of this process, set by the app; null where there is none (downloads then fail).
  static WebClient* current();
  static void setCurrent(WebClient* client);

  // Both return at once; the handle is done after a later delivery.
  Download fetchText(std::string url, std::size_t maxBytes = kMaxTextDownloadBytes);
  Download fetchImage(std::string url, std::size_t maxBytes = kMaxImageDownloadBytes);
  Download fetch(std::string url, DownloadKind kind, std::size_t maxBytes);

  // Marks finished downloads done; the engine calls it at the start of every frame.
  void deliver();
  void input() override { deliver(); }

  // Transfers asked for and not yet delivered (or cancelled and not yet wound down).
  std::size_t pending() const { return waiting_.size(); }
  const WebClientConfig& config() const { return config_; }

 private:
  struct Workers;
  WebClientConfig config_;
  std::unique_ptr<Workers> workers_;
  std::vector<std::shared_ptr<detail::DownloadState>> waiting_;  // main thread only
};

}  // namespace cb
