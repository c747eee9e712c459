/*
 * Creates interstitials and asks the network to put them on screen; success posts onAdOpening, and
 * a refusal ends in the log.
 */
#include "packages/ads/interstitial_ad.hpp"

#include "engine/core/log.hpp"
#include "packages/ads/ad_network.hpp"

namespace cb {

std::shared_ptr<InterstitialAd> InterstitialAd::create(std::string adUnitId) {
  return std::shared_ptr<InterstitialAd>(new InterstitialAd(std::move(adUnitId)));
}

void InterstitialAd::show() {
  AdNetwork* network = AdNetwork::current();
  // This reason stands when there is no network; openFullScreen overwrites it when it refuses.
  AdError why{AdErrorCode::NotReady, "no ad network"};
  if (!network || !network->openFullScreen(shared_from_this(), why)) {
    logWarning("ads: interstitial '" + adUnitId() + "' not shown: " + why.message);
    return;
  }
  auto self = std::static_pointer_cast<InterstitialAd>(shared_from_this());
  network->post([self] { self->onAdOpening.invoke(); });
}

}  // namespace cb
