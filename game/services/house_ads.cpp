#include "game/services/house_ads.hpp"

#include "engine/core/scene.hpp"
#include "game/services/ads_manager.hpp"
#include "packages/ads/ad_network.hpp"

namespace game {

void useHouseAds(cb::AdNetwork& network) {
  // The game's panels: white, rounded, dark bold headlines and the orange of its buttons, which
  // are the house ad's defaults.
  auto& s = network.settings();
  s.bannerAd.headline = "City Bus";
  s.bannerAd.body = "Every stop. Every rider. Drive the whole city.";
  s.bannerAd.action = "Drive now";
  s.interstitialAd.headline = "Rush hour is calling!";
  s.interstitialAd.body = "New routes across the city are waiting for your bus.";
  s.rewardedAd.headline = "Bonus run";
  s.rewardedAd.body = "Stay to the end of the countdown to earn your reward.";
}

cb::SceneObject& makeAdsManager(cb::Scene& scene, bool isTest, std::string name) {
  cb::SceneObject& o = scene.create(std::move(name));
  auto* ads = o.add<AdsManager>();
  ads->isTest = isTest;
  ads->Banner_ID = "citybus-top-banner";
  ads->Banner_ID1 = "citybus-pause-rectangle";
  ads->interstitial_ID = "citybus-between-levels";
  ads->Rewarded_ID = "citybus-rewarded";
  return o;
}

}  // namespace game
