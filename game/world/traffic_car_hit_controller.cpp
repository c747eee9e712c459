#include "game/world/traffic_car_hit_controller.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/scene_object.hpp"
#include "game/play/game_play_controller.hpp"

namespace game {

void TrafficCarHitController::onTriggerEnter(cb::Collider& other) {
  if (other.object().tag != "Player") return;
  if (!gm) gm = findSingle<GamePlayController>();
  if (GamePlayController* g = gm.get()) g->playerHitWithTrafficCar();
}

void TrafficCarHitController::describe(cb::Fields& f) { f.field("gm", gm); }

}  // namespace game
