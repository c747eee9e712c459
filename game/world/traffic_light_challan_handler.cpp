#include "game/world/traffic_light_challan_handler.hpp"

#include <cstdio>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "packages/vehicle/vehicle_controller.hpp"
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
  // One line per fine: where the bus left the zone and how it was moving.
  const cb::VehicleController* v = bus.get<cb::VehicleController>();
  for (const cb::SceneObject* o = bus.parent(); o && !v; o = o->parent())
    v = o->get<cb::VehicleController>();
  const glm::vec3 at = v ? v->object().position() : bus.position();
  const glm::vec3 zone = object().position();
  char line[200];
  std::snprintf(line, sizeof line,
                "Bus left the stop-line zone at (%.1f, %.1f) on red: bus at (%.1f, %.1f) %.1f m/s",
                zone.x, zone.z, at.x, at.z, v ? v->forwardSpeed() : 0.0f);
  cb::logInfo(line);
  if (GamePlayController* gm = gmControll.get()) gm->playerTrafficLightChallan();
}

void trafficLightChallanHandler::describe(cb::Fields& f) {
  f.field("redLightObj", redLightObj);
  f.field("gmControll", gmControll);
}

}  // namespace game
