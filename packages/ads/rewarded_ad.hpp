#pragma once
// A full-screen ad that pays: once shown it counts down (5 s of real time) with a skip button. The
// reward is earned only when the countdown ends; then the player closes it. Skipping closes it
// with no reward. A shown ad is spent.

#include <memory>

#include "packages/ads/ad.hpp"

namespace cb {

class RewardedAd : public Ad {
 public:
  static std::shared_ptr<RewardedAd> create(std::string adUnitId);

  void loadAd(const AdRequest& request) { load(request); }
  // Shows the loaded ad, or raises onAdFailedToShow.
  void show();

  Event<> onAdOpening;
  Event<const AdError&> onAdFailedToShow;
  Event<const Reward&> onUserEarnedReward;
  Event<> onAdClosed;

 private:
  explicit RewardedAd(std::string adUnitId) : Ad(std::move(adUnitId), AdFormat::Rewarded) {}
};

}  // namespace cb
