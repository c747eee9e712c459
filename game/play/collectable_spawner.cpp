/*
 * Keeps a guidance line drawn from the bus to the current target. Start picks the bus and hides
 * the lines, update runs the countdown that triggers computeRoute, and computeRoute fills both
 * lines and the corner list that others read.
 */
#include "game/play/collectable_spawner.hpp"

#include "engine/core/engine.hpp"
#include "game/play/game_play_controller.hpp"
#include "game/play/guidance_route.hpp"

namespace game {

void CollectableSpawner::start() {
  GamePlayController* gm = gmControl.get();
  if (!gm) gm = GamePlayController::gm.get();
  if (gm) {
    // The controller's bus object comes first and its vehicle's object second; with neither,
    // Player keeps the value it had.
    if (cb::SceneObject* bus = gm->currentPlayer.get()) {
      Player = bus;
    } else if (cb::VehicleController* v = gm->currentV3.get()) {
      Player = &v->object();
    }
  }
  PathStatus(false);
}

void CollectableSpawner::PathStatus(bool status) {
  for (cb::LineRenderer* line : {Path.get(), pathForMap.get()})
    if (line) line->object().setActive(status);
}

void CollectableSpawner::update() {
  if (!Target) return;
  // The countdown stands still without a target. From its initial 0.25 it must reach zero before
  // the first route is computed.
  if (time > 0) {
    time -= static_cast<float>(engine().time().deltaTime);
  } else {
    time = PathUpdateSpeed + 0.1f;
  }
  if (time > PathUpdateSpeed) computeRoute();
}

void CollectableSpawner::computeRoute() {
  cb::SceneObject* bus = Player.get();
  cb::SceneObject* target = Target.get();
  if (!bus || !target) return;
  cb::NavPath route = guidanceRoute(engine(), vehicleStart(*bus), target->position());
  if (!route.found()) return;

  const glm::vec3 lift(0, PathHeightOffset, 0);
  std::vector<glm::vec3> raised;
  raised.reserve(route.corners.size());
  for (const glm::vec3& c : route.corners) raised.push_back(c + lift);
  for (cb::LineRenderer* line : {Path.get(), pathForMap.get()})
    if (line) line->points = raised;
  // Moved last, because the raised copy above still reads these corners.
  corners = std::move(route.corners);
}

void CollectableSpawner::describe(cb::Fields& f) {
  f.field("Player", Player);
  f.field("Path", Path);
  f.field("pathForMap", pathForMap);
  f.field("PathHeightOffset", PathHeightOffset);
  f.field("PathUpdateSpeed", PathUpdateSpeed);
  f.field("time", time);
  f.field("Target", Target);
  f.field("gmControl", gmControl);
  f.field("wayPoints", corners);
}

}  // namespace game
