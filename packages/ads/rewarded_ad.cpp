/*
 * Creates rewarded ads and asks the network to show them, posting either onAdOpening or
 * onAdFailedToShow.
 */
#include "packages/ads/rewarded_ad.hpp"

#include "packages/ads/ad_network.hpp"

namespace cb {

std::shared_ptr<RewardedAd> RewardedAd::create(std::string adUnitId) {
  return std::shared_ptr<RewardedAd>(new RewardedAd(std::move(adUnitId)));
}

void RewardedAd::show() {
  AdNetwork* network = AdNetwork::current();
  if (!network) return;  // nothing could deliver the failure either
  auto self = std::static_pointer_cast<RewardedAd>(shared_from_this());
  AdError why;
  if (!network->openFullScreen(self, why)) {
    // The captured self keeps the ad alive until its listeners have run, and why is copied because
    // the local is gone by then.
    network->post([self, why] { self->onAdFailedToShow.invoke(why); });
    return;
  }
  network->post([self] { self->onAdOpening.invoke(); });
}

}  // namespace cb
