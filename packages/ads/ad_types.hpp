#pragma once
// The small value types of the ad network: sizes, positions, requests, errors, rewards and the
// house creatives it serves.

#include <glm/glm.hpp>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace cb {

// In the UI's reference units (the size the banner has on a phone of the reference resolution).
struct AdSize {
  int width = 0;
  int height = 0;
  static constexpr AdSize banner() { return {320, 50}; }
  static constexpr AdSize mediumRectangle() { return {300, 250}; }
  bool operator==(const AdSize&) const = default;
};

// Where a banner sits on the screen; Top and Bottom are centred across.
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

enum class AdFormat { Banner, Interstitial, Rewarded };

// What a load asks for. The default request carries no keywords, extras or targeting.
class AdRequest {
 public:
  class Builder;

  const std::vector<std::string>& keywords() const { return keywords_; }
  const std::map<std::string, std::string>& extras() const { return extras_; }

 private:
  std::vector<std::string> keywords_;
  std::map<std::string, std::string> extras_;
};

class AdRequest::Builder {
 public:
  Builder& addKeyword(std::string keyword) {
    request_.keywords_.push_back(std::move(keyword));
    return *this;
  }
  Builder& addExtra(std::string key, std::string value) {
    request_.extras_[std::move(key)] = std::move(value);
    return *this;
  }
  AdRequest build() const { return request_; }

 private:
  AdRequest request_;
};

enum class AdErrorCode {
  InternalError = 0,
  InvalidRequest = 1,  // no ad unit identifier
  NetworkError = 2,
  NoFill = 3,
  NotReady = 4,        // show before the ad loaded
  AlreadyShowing = 5,  // another full-screen ad is on screen
  NotInitialized = 6,
};

struct AdError {
  AdErrorCode code = AdErrorCode::InternalError;
  std::string message;
};

struct Reward {
  std::string type;
  double amount = 0;
};

struct InitializationStatus {
  bool ready = true;
};

// A house ad: what the network shows when it fills a slot, and the colours it is drawn in.
struct HouseAd {
  std::string headline;
  std::string body;
  std::string action = "Play now";  // the call to action of the larger views
  glm::vec4 panel{1, 1, 1, 1};      // drawn opaque whatever its alpha
  glm::vec4 text{0.13f, 0.16f, 0.22f, 1};
  glm::vec4 accent{0.98f, 0.55f, 0.12f, 1};  // the buttons and the banner's stripe
};

std::string_view adFormatName(AdFormat format);

}  // namespace cb
