/*
 * Reports each fine to the gameplay controller after logging the contact. The log line is built
 * from whatever can be found: a missing car or vehicle controller gives "?" or zero speeds, never
 * an early exit, so the fine does not depend on it.
 */
#include "game/world/traffic_car_hit_controller.hpp"

#include <cstdio>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "game/play/game_play_controller.hpp"
#include "packages/traffic/traffic_car.hpp"
#include "packages/vehicle/vehicle_controller.hpp"

namespace game {

namespace {

// One line per fine: which car, where, and how each was moving, to tell a bus driving into a car
// from a car driving into the bus.
void logContact(const cb::SceneObject& zone, const cb::SceneObject& bus) {
  // The car is looked for on the zone's direct parent only.
  const cb::SceneObject* carObject = zone.parent();
  const cb::TrafficCar* car = carObject ? carObject->get<cb::TrafficCar>() : nullptr;
  const cb::VehicleController* v = bus.get<cb::VehicleController>();
  // The touching collider may sit on a child of the bus, so the nearest ancestor with a vehicle
  // controller supplies position, heading and speed.
  if (!v)
    for (const cb::SceneObject* o = bus.parent(); o && !v; o = o->parent())
      v = o->get<cb::VehicleController>();
  const glm::vec3 at = carObject ? carObject->position() : zone.position();
  const glm::vec3 busAt = v ? v->object().position() : bus.position();
  const glm::vec3 toCar = at - busAt;
  const glm::vec3 fwd = v ? v->object().forward() : glm::vec3(0, 0, 1);
  // Forward turned a quarter in the ground plane: (0, 0, 1) gives (1, 0, 0). With that heading, a
  // car offset by (2, 0, 5) is 5 m ahead and 2 m to the right.
  const glm::vec3 right(fwd.z, 0.0f, -fwd.x);
  char line[320];
  std::snprintf(line, sizeof line,
                "Bus touched traffic car '%s' at (%.1f, %.1f): car %.1f m/s held by %s; bus at "
                "(%.1f, %.1f) %.1f m/s, the car %.1f m ahead and %.1f m to the right",
                carObject ? carObject->name.c_str() : "?", at.x, at.z, car ? car->speed() : 0.0f,
                car ? cb::holdName(car->hold()) : "?", busAt.x, busAt.z,
                v ? v->forwardSpeed() : 0.0f,
                glm::dot(toCar, fwd), glm::dot(toCar, right));
  cb::logInfo(line);
}

}  // namespace

void TrafficCarHitController::onTriggerEnter(cb::Collider& other) {
  if (other.object().tag != "Player") return;
  // A found controller is kept for later hits; while none is found, each hit searches again.
  if (!gm) gm = findSingle<GamePlayController>();
  logContact(object(), other.object());
  if (GamePlayController* g = gm.get()) g->playerHitWithTrafficCar();
}

void TrafficCarHitController::describe(cb::Fields& f) { f.field("gm", gm); }

}  // namespace game
