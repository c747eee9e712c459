#pragma once
// The house ads the ad network serves for this game, and the facade's object as the first scene
// carries it.

#include <string>

namespace cb {
class AdNetwork;
class Scene;
class SceneObject;
}  // namespace cb

namespace game {

// Sets the network's banner, interstitial and rewarded creatives to this game's own.
void useHouseAds(cb::AdNetwork& network);

// An AdsManager on its own root object, with this game's four ad unit identifiers.
cb::SceneObject& makeAdsManager(cb::Scene& scene, bool isTest = false,
                                std::string name = "AdsManager");

}  // namespace game
