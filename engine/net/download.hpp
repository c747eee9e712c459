#pragma once
// One download asked of the web client, as its requester holds it. The worker thread fills in the
// result; the main thread sees it only after the client's next delivery at the start of a frame,
// so a result never appears in the middle of a frame and never on the frame that asked for it.
// Dropping the handle (its routine or object going away, a scene change) cancels the transfer.
//
//   cb::Download d = client->fetchText(url);
//   co_await cb::waitUntil([&d] { return d.done(); });
//   if (d.ok()) use(d.text());

#include <atomic>
#include <memory>
#include <string>

#include "engine/render/image.hpp"

namespace cb {

enum class DownloadKind { Text, Image };

struct DownloadResult {
  bool ok = false;
  bool fromCache = false;  // served from the disk cache after the network failed
  int httpStatus = 0;
  std::string text;   // Text: the body (checked UTF-8)
  ImagePtr image;     // Image: the decoded picture
  std::string error;  // why it failed, for the debug log
};

namespace detail {
struct DownloadState {
  std::string url;
  DownloadKind kind = DownloadKind::Text;
  std::size_t maxBytes = 0;
  std::atomic<bool> cancelled{false};
  std::atomic<bool> finished{false};  // set by the worker after `result` is complete
  bool delivered = false;             // main thread only
  DownloadResult result;
};
}  // namespace detail

class Download {
 public:
  Download() = default;
  explicit Download(std::shared_ptr<detail::DownloadState> s) : s_(std::move(s)) {}
  Download(Download&&) noexcept = default;
  Download& operator=(Download&& o) noexcept {
    if (this != &o) {
      cancel();
      s_ = std::move(o.s_);
    }
    return *this;
  }
  ~Download() { cancel(); }

  bool done() const { return !s_ || s_->delivered; }
  bool ok() const { return done() && s_ && s_->result.ok; }
  const DownloadResult& result() const {
    static const DownloadResult none;
    return done() && s_ ? s_->result : none;
  }
  const std::string& text() const { return result().text; }
  const ImagePtr& image() const { return result().image; }

  // Stops the transfer; the result stays as it is (a cancelled download never completes).
  void cancel() {
    if (s_) s_->cancelled.store(true);
    s_.reset();
  }

 private:
  std::shared_ptr<detail::DownloadState> s_;
};

}  // namespace cb
