#include "game/world/traffic_light_challan_handler.hpp"

#include "engine/core/engine.hpp"
#include "game/play/game_play_controller.hpp"

namespace game {

void trafficLightChallanHandler::awake() {
  if (!gmControll) gmControll = findSingle<GamePlayController>();
}

void trafficLightChallanHandler::onTriggerExit(cb::Collider& other) {
  cb::SceneObject& bus = other.object();
  if (bus.tag != "Player") return;
  cb::SceneObject* red = redLightObj.get();
  if (!red || !red->activeSelf()) return;
  // The zone's forward is the way its lane runs: a bus facing the other way (on the other side
  // of the road, or swinging its tail over the line as it turns) is not under this light.
  if (glm::dot(bus.forward(), object().forward()) < kFacingCosine) return;
  if (GamePlayController* gm = gmControll.get()) gm->playerTrafficLightChallan();
}

void trafficLightChallanHandler::describe(cb::Fields& f) {
  f.field("redLightObj", redLightObj);
  f.field("gmControll", gmControll);
}

}  // namespace game
