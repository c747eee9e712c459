#include "game/level/pathway.hpp"

#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/statics.hpp"
#include "game/level/level_positions.hpp"
#include "game/play/guidance_route.hpp"

namespace game {

cb::Routine Pathway::DrawPath(glm::vec3 StartPoint, glm::vec3 Target) {
  // The routine runs under the caller's behaviour, so this Pathway may be gone after the wait.
  cb::Ref<Pathway> self = this;
  removearrow();
  co_await cb::waitSeconds(1);
  if (!self) co_return;

  path = guidanceRoute(engine(), startFrom(StartPoint), Target);
  cb::logDebug(std::to_string(path.corners.size()));

  cb::ArrowDrawer* drawer = arrowobj.get();
  if (!drawer) {
    if (path.corners.size() >= 2 && !warnedNoTemplate_) {
      warnedNoTemplate_ = true;
      cb::logWarning("Pathway on '" + object().path() + "' has no arrow template; no arrows laid");
    }
    co_return;
  }
  for (std::size_t i = 0; i + 1 < path.corners.size(); ++i) {
    cb::SceneObject& copy = engine().instantiate(drawer->object());
    if (auto* arrow = copy.get<cb::ArrowDrawer>()) {
      arrow->startPoint = path.corners[i];
      arrow->endPoint = path.corners[i + 1];
    }
    // The template is usually kept switched off; its copies show.
    copy.setActive(true);
    arrows.emplace_back(&copy);
  }
}

GuidanceStart Pathway::startFrom(const glm::vec3& point) const {
  // A leg starts where the bus stands (its spawn, the pick-up bay it is parked in): the arrows
  // then start ahead of its nose and run the way it faces, as the route line does.
  constexpr float kBusNear = 10;
  LevelPositions* levels = LevelPositions::This.get();
  cb::SceneObject* bus = levels ? levels->CurrentPlayer.get() : nullptr;
  if (bus && glm::distance(bus->position(), point) < kBusNear) return vehicleStart(*bus);
  GuidanceStart s;
  s.position = point;
  return s;
}

void Pathway::removearrow() {
  for (auto& arrow : arrows)
    if (cb::SceneObject* o = arrow.get()) engine().destroy(*o);
  arrows.clear();
}

void Pathway::awake() { This = this; }

void Pathway::onDestroy() {
  if (This.get() == this) This.reset();
}

void Pathway::describe(cb::Fields& f) {
  f.field("arrowobj", arrowobj);
  f.field("arrows", arrows);
  f.field("agent", agent);
  f.field("PreviousPosition", PreviousPosition);
  f.record("path", [this](cb::Fields& p) { p.field("corners", path.corners); });
}

namespace {
const cb::Statics::Entry kStatics{"Pathway", [](cb::Fields& f) { f.field("This", Pathway::This); }};
}  // namespace

}  // namespace game
