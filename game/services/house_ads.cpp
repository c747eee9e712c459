#include "game/services/house_ads.hpp"

#include "engine/core/scene.hpp"
#include "game/services/ads_manager.hpp"
#include "packages/ads/ad_network.hpp"

namespace game {

namespace {
// The game's look: night-blue panels with the bus-yellow accent of its buttons.
constexpr glm::vec4 kNightBlue{0.08f, 0.13f, 0.24f, 0.96f};
constexpr glm::vec4 kBusYellow{1.0f, 0.77f, 0.12f, 1.0f};
}  // namespace

void useHouseAds(cb::AdNetwork& network) {
  auto& s = network.settings();
  s.bannerAd = {"CITY BUS", "Every stop. Every rider.", kNightBlue, kBusYellow};
  s.interstitialAd = {"RUSH HOUR IS CALLING", "New routes across the city are waiting for your bus.", kNightBlue,
                      kBusYellow};
  s.rewardedAd = {"BONUS RUN", "Stay to the end of the countdown to earn your reward.", kNightBlue, kBusYellow};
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
