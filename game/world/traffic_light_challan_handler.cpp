#include "game/world/traffic_light_challan_handler.hpp"

#include "engine/core/engine.hpp"
#include "game/play/game_play_controller.hpp"

namespace game {

void trafficLightChallanHandler::awake() {
  if (!gmControll) gmControll = findSingle<GamePlayController>();
}

void trafficLightChallanHandler::onTriggerExit(cb::Collider& other) {
  if (other.object().tag != "Player") return;
  cb::SceneObject* red = redLightObj.get();
  if (!red || !red->activeSelf()) return;
  if (GamePlayController* gm = gmControll.get()) gm->playerTrafficLightChallan();
}

void trafficLightChallanHandler::describe(cb::Fields& f) {
  f.field("redLightObj", redLightObj);
  f.field("gmControll", gmControll);
}

}  // namespace game
