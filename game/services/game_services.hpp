#pragma once
// The platform side of the game's services for one run of the app: the analytics SDK writing into
// the data directory, and the ad network with its house-ad views on the engine's UI. The app
// declares one before its engine (the network is an engine system and must outlive the engine)
// and attaches it once the engine and its UI system exist. The first scene carries the behaviours
// that use them (addFirstSceneServices).

#include <filesystem>
#include <memory>

#include "packages/ads/ad_network.hpp"
#include "packages/ads/ui_ad_presenter.hpp"
#include "packages/analytics/analytics.hpp"

namespace cb {
class Engine;
class Scene;
}  // namespace cb

namespace game {

class GameServices {
 public:
  explicit GameServices(const std::filesystem::path& dataDir);
  GameServices(const GameServices&) = delete;
  GameServices& operator=(const GameServices&) = delete;

  // Adds the ad network to the engine's frame (after the systems added so far) and draws the ads.
  void attach(cb::Engine& engine);

  cb::Analytics& analytics() { return analytics_; }
  cb::AdNetwork& adNetwork() { return network_; }

 private:
  cb::Analytics analytics_;
  cb::AdNetwork network_;
  std::unique_ptr<cb::UiAdPresenter> views_;
};

// The sound player, the ads facade and the analytics start-up, as the first scene of the build
// carries them; the first two survive every later load and remove their later copies.
void addFirstSceneServices(cb::Scene& scene);

}  // namespace game
