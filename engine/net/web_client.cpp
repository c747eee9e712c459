/*
 * Runs downloads on worker threads and reports them finished through deliver(). A fetch makes one
 * shared state, held by the waiting list, the worker queue and the returned handle. A worker takes
 * it from the queue, follows redirects hop by hop, checks the body, offers it to the cache and
 * raises `finished`; a later deliver() sees that flag and sets `delivered`. The mutex guards the
 * queue alone, while cancelling and stopping are atomics that curl's progress callback polls.
 */
#include "engine/net/web_client.hpp"

#include <curl/curl.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/core/log.hpp"
#include "engine/net/image_decode.hpp"
#include "engine/net/text_check.hpp"

namespace cb {

namespace {

constexpr int kWorkerThreads = 3;
WebClient* gCurrent = nullptr;

struct CurlGlobal {
  CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

struct Transfer {
  const detail::DownloadState* request = nullptr;
  const std::atomic<bool>* stopping = nullptr;
  std::string body;
  bool tooLarge = false;
};

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  std::size_t n = size * count;
  // Tested before appending, so the body never passes the cap: with a cap of 10 and 8 bytes held,
  // a block of 2 is taken and one of 3 ends the transfer.
  if (t->body.size() + n > t->request->maxBytes) {
    t->tooLarge = true;
    return 0;  // ends the transfer with a write error
  }
  t->body.append(data, n);
  return n;
}

// A nonzero return makes curl abort, so a cancel or a shutdown need not wait for the time-out.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  return (t->request->cancelled.load() || t->stopping->load()) ? 1 : 0;
}

// One hop: no redirect following by curl, so every new address passes the rules first.
struct Hop {
  CURLcode code = CURLE_OK;
  long status = 0;
  std::string location;
};

Hop fetchHop(const std::string& url, long timeoutMs, const WebClientConfig& config, Transfer& t) {
  Hop hop;
  CURL* c = curl_easy_init();
  if (!c) {
    hop.code = CURLE_FAILED_INIT;
    return hop;
  }
  bool loopbackHttp = config.rules.allowLoopbackHttp && isLoopbackHttpUrl(url);
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, loopbackHttp ? "http" : "https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  // Stops curl from using signals for time-outs, which does not go together with several threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, std::min(config.connectTimeoutMs, timeoutMs));
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, timeoutMs);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(c, CURLOPT_NETRC, static_cast<long>(CURL_NETRC_IGNORED));
  // Ends the transfer early when the server announces too long a body; onBody catches a length
  // that was not announced.
  curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.request->maxBytes));
  curl_easy_setopt(c, CURLOPT_USERAGENT, "citybus/0.1");
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onBody);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, onProgress);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
  hop.code = curl_easy_perform(c);
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &hop.status);
  char* location = nullptr;
  // curl gives the target as an absolute address in a string owned by the handle, so it is copied
  // before the cleanup.
  if (curl_easy_getinfo(c, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location)
    hop.location = location;
  curl_easy_cleanup(c);
  return hop;
}

// Failures of the way rather than of the answer: the cached copy of an earlier run may stand in.
bool isNetworkFailure(CURLcode code) {
  // An oversized body or a rejected certificate falls to the default, so neither brings out the
  // cached copy.
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_SSL_CONNECT_ERROR:
      return true;
    default:
      return false;
  }
}

// A body becomes a result only through its check: UTF-8 text, or a picture that decodes.
bool accept(const detail::DownloadState& request, std::string body, DownloadResult& r) {
  if (request.kind == DownloadKind::Text) {
    if (!isValidUtf8(body)) {
      r.error = "text is not UTF-8";
      return false;
    }
    r.text = std::move(body);
  } else {
    std::string why;
    r.image = decodeImage(body, &why);
    if (!r.image) {
      r.error = why;
      return false;
    }
  }
  r.ok = true;
  return true;
}

DownloadResult perform(const WebClientConfig& config, const WebCache& cache,
                       const detail::DownloadState& request, const std::atomic<bool>& stopping) {
  DownloadResult r;
  using Clock = std::chrono::steady_clock;
  // One deadline for all hops: of 20000 ms, a first hop of 15000 leaves the second 5000, which
  // then also caps its connect time-out.
  auto deadline = Clock::now() + std::chrono::milliseconds(config.totalTimeoutMs);
  std::string url = request.url;
  bool networkFailed = false;
  for (int hops = 0;; ++hops) {
    if (std::string why = fetchRefusal(url, config.rules); !why.empty()) {
      r.error = "refused: " + why;
      return r;
    }
    long left = static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
    // curl takes a time-out of zero as no limit, so a spent budget has to stop here.
    if (left <= 0) {
      r.error = "timed out";
      networkFailed = true;
      break;
    }
    // Fresh for each hop, so the body of a redirect answer is neither kept nor counted towards the
    // cap.
    Transfer t{&request, &stopping};
    Hop hop = fetchHop(url, left, config, t);
    r.httpStatus = static_cast<int>(hop.status);
    // Asked before the curl code is looked at, because an aborted transfer also ends in an error,
    // and a cancelled one must not fall back to the cache.
    if (request.cancelled.load() || stopping.load()) {
      r.error = "cancelled";
      return r;
    }
    if (hop.code != CURLE_OK) {
      r.error = t.tooLarge || hop.code == CURLE_FILESIZE_EXCEEDED ? "body past the size cap"
                                                                  : curl_easy_strerror(hop.code);
      networkFailed = isNetworkFailure(hop.code);
      break;
    }
    if (hop.status >= 300 && hop.status < 400 && !hop.location.empty()) {
      // With a limit of 3, hops 0 to 2 may redirect and a redirect on hop 3 fails, so at most four
      // requests are made.
      if (hops >= config.maxRedirects) {
        r.error = "too many redirects";
        return r;
      }
      url = hop.location;
      continue;
    }
    // A 3xx answer without a target also ends here. HTTP errors return directly and skip the
    // cached copy, as the server did answer.
    if (hop.status < 200 || hop.status >= 300) {
      r.error = "HTTP " + std::to_string(hop.status);
      return r;
    }
    // accept() consumes the body, so a copy is kept for the cache. It is filed under the address
    // first asked for, not the redirected one, since the fallback looks it up by that.
    std::string body = t.body;
    if (accept(request, std::move(t.body), r)) cache.write(request.url, body);
    return r;
  }
  if (networkFailed) {
    if (auto cached = cache.read(request.url, request.maxBytes)) {
      // A separate result, so that a cached copy failing its check leaves the network error in `r`
      // to be returned.
      DownloadResult c;
      c.fromCache = true;
      if (accept(request, std::move(*cached), c)) return c;
    }
  }
  return r;
}

}  // namespace

struct WebClient::Workers {
  explicit Workers(const WebClientConfig& config) : config(config), cache(config.cacheFolder) {
    static CurlGlobal global;
    for (int i = 0; i < kWorkerThreads; ++i) threads.emplace_back([this] { run(); });
  }
  ~Workers() {
    stopping.store(true);
    {
      // Taking the lock between setting `stopping` and notifying means no worker can test the old
      // value and then fall asleep after the wake-up.
      std::lock_guard lock(mutex);
      queue.clear();
    }
    wake.notify_all();
    for (auto& t : threads) t.join();
  }
  void push(std::shared_ptr<detail::DownloadState> s) {
    {
      std::lock_guard lock(mutex);
      queue.push_back(std::move(s));
    }
    wake.notify_one();
  }
  void run() {
    for (;;) {
      std::shared_ptr<detail::DownloadState> s;
      {
        std::unique_lock lock(mutex);
        wake.wait(lock, [this] { return stopping.load() || !queue.empty(); });
        if (stopping.load()) return;
        s = std::move(queue.front());
        queue.pop_front();
      }
      if (!s->cancelled.load()) s->result = perform(config, cache, *s, stopping);
      // Set for cancelled requests too, or they would stay in the waiting list for good. The
      // release order makes `result` visible to whoever sees the flag.
      s->finished.store(true, std::memory_order_release);
    }
  }

  const WebClientConfig config;
  const WebCache cache;
  std::atomic<bool> stopping{false};
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<std::shared_ptr<detail::DownloadState>> queue;
  std::vector<std::thread> threads;
};

WebClient::WebClient(WebClientConfig config)
    : config_(std::move(config)), workers_(std::make_unique<Workers>(config_)) {}

WebClient::~WebClient() {
  // Joins the workers, aborting running transfers.
  workers_.reset();
  if (gCurrent == this) gCurrent = nullptr;
}

WebClient* WebClient::current() { return gCurrent; }
void WebClient::setCurrent(WebClient* client) { gCurrent = client; }

Download WebClient::fetchText(std::string url, std::size_t maxBytes) {
  return fetch(std::move(url), DownloadKind::Text, maxBytes);
}
Download WebClient::fetchImage(std::string url, std::size_t maxBytes) {
  return fetch(std::move(url), DownloadKind::Image, maxBytes);
}

Download WebClient::fetch(std::string url, DownloadKind kind, std::size_t maxBytes) {
  auto s = std::make_shared<detail::DownloadState>();
  s->url = std::move(url);
  s->kind = kind;
  s->maxBytes = maxBytes;
  waiting_.push_back(s);
  workers_->push(s);
  return Download(std::move(s));
}

void WebClient::deliver() {
  // A cancelled download leaves the list once its worker is through with it, but is never marked
  // delivered.
  std::erase_if(waiting_, [](const std::shared_ptr<detail::DownloadState>& s) {
    if (!s->finished.load(std::memory_order_acquire)) return false;
    if (!s->cancelled.load()) {
      s->delivered = true;
      if (!s->result.ok)
        logDebug("download failed (" + s->result.error + "): " + s->url.substr(0, 120));
    }
    return true;
  });
}

}  // namespace cb
