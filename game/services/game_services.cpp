/*
 * Connects the ad network to the engine and fills the first scene with its service objects.
 */
#include "game/services/game_services.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "game/services/analytics_init.hpp"
#include "game/services/house_ads.hpp"
#include "game/state/sound_manager_object.hpp"

namespace game {

GameServices::GameServices(const std::filesystem::path& dataDir)
    : analytics_(cb::AnalyticsOptions{dataDir}) {}

void GameServices::attach(cb::Engine& engine) {
  engine.addSystem(&network_);
  // views_ owns the presenter; the network receives a plain pointer, so views_ must keep it alive.
  views_ = std::make_unique<cb::UiAdPresenter>(engine);
  network_.setPresenter(views_.get());
}

void addFirstSceneServices(cb::Scene& scene) {
  makeSoundManager(scene);
  makeAdsManager(scene);
  scene.create("AnalyticsInit").add<AnalyticsInit>();
}

}  // namespace game
