#pragma once
// What every ad of the network shares: its unit identifier, its load state and the two load
// events. Ads live in shared pointers: the network holds on to one while it loads or shows, so
// an ad whose owner has already replaced it still delivers its events.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/event.hpp"
#include "packages/ads/ad_types.hpp"

namespace cb {

class AdNetwork;

class Ad : public std::enable_shared_from_this<Ad> {
 public:
  virtual ~Ad() = default;
  Ad(const Ad&) = delete;
  Ad& operator=(const Ad&) = delete;

  const std::string& adUnitId() const { return unitId_; }
  AdFormat format() const { return format_; }
  bool isLoaded() const { return loaded_; }
  bool isLoading() const { return loading_; }

  // Raised on the main thread, from the ad network's frame phase.
  Event<> onAdLoaded;
  Event<const AdError&> onAdFailedToLoad;

 protected:
  Ad(std::string unitId, AdFormat format) : unitId_(std::move(unitId)), format_(format) {}
  // Asks the current network for an ad; the answer comes after the network's load latency. A new
  // load replaces one still under way.
  void load(const AdRequest& request);

 private:
  friend class AdNetwork;
  std::string unitId_;
  AdFormat format_;
  bool loaded_ = false;
  bool loading_ = false;
  std::uint64_t ticket_ = 0;  // the load under way; answers to older ones are dropped
};

}  // namespace cb
