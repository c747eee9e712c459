/*
 * Creates banners and registers them with the current network, which shares ownership until
 * destroy takes them out. Hiding only sets a flag that isVisible reads, so the loaded ad is kept.
 */
#include "packages/ads/banner_view.hpp"

#include "engine/core/log.hpp"
#include "packages/ads/ad_network.hpp"

namespace cb {

std::shared_ptr<BannerView> BannerView::create(std::string adUnitId, AdSize size,
                                               AdPosition position) {
  std::shared_ptr<BannerView> banner(new BannerView(std::move(adUnitId), size, position));
  // With no network at this point the banner stays unregistered; show and loadAd do not make up
  // for it.
  if (AdNetwork* network = AdNetwork::current()) network->addBanner(banner);
  return banner;
}

void BannerView::show() {
  if (!destroyed_) hidden_ = false;
}

void BannerView::hide() { hidden_ = true; }

void BannerView::destroy() {
  if (destroyed_) return;
  destroyed_ = true;
  if (AdNetwork* network = AdNetwork::current()) network->removeBanner(*this);
}

}  // namespace cb
