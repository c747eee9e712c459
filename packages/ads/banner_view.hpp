#pragma once
// A banner: a view of a fixed size at a screen position that shows its ad as soon as it has loaded,
// unless it was hidden (hiding before the load keeps it hidden once loaded). The network keeps a
// banner on screen until it is destroyed, even when its owner has let go of it.

#include <memory>

#include "packages/ads/ad.hpp"

namespace cb {

class BannerView : public Ad {
 public:
  static std::shared_ptr<BannerView> create(std::string adUnitId, AdSize size, AdPosition position);

  void loadAd(const AdRequest& request) { load(request); }
  void show();
  void hide();
  // Off the screen for good; later calls do nothing.
  void destroy();

  AdSize size() const { return size_; }
  AdPosition position() const { return position_; }
  bool isHidden() const { return hidden_; }
  bool isDestroyed() const { return destroyed_; }
  bool isVisible() const { return isLoaded() && !hidden_ && !destroyed_; }

 private:
  BannerView(std::string adUnitId, AdSize size, AdPosition position)
      : Ad(std::move(adUnitId), AdFormat::Banner), size_(size), position_(position) {}
  AdSize size_;
  AdPosition position_;
  bool hidden_ = false;
  bool destroyed_ = false;
};

}  // namespace cb
