#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "engine/anim/animator.hpp"
#include "engine/anim/clip_builder.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "game/scenes/buses/bus_parts.hpp"

namespace game {

using namespace cb;

namespace {

constexpr float kSwingSeconds = 0.8f;
constexpr float kOpenAngle = kBusDoorOpenAngle;

const glm::vec4 kDoorGlass{0.16f, 0.24f, 0.34f, 1};
const glm::vec4 kDoorFrame{0.20f, 0.21f, 0.23f, 1};
const glm::vec4 kOpening{0.10f, 0.11f, 0.13f, 1};
const glm::vec4 kStep{0.35f, 0.36f, 0.38f, 1};

const char* doorName(int index) { return index == 0 ? "FrontDoor" : "MiddleDoor"; }

}  // namespace

ControllerPtr busDoorController() {
  static const ControllerPtr controller = [] {
    auto c = std::make_shared<AnimatorController>("BusDoor");
    c->addTrigger("open");
    c->addTrigger("close");
    c->addState(
        "closed",
        ClipBuilder("shut", 0.1f).curve("Panel", "Transform", "localEulerAngles.y", {{0, 0}}));
    c->addState("open", ClipBuilder("open", kSwingSeconds)
                            .smooth("Panel", "Transform", "localEulerAngles.y",
                                    {{0, 0}, {kSwingSeconds, kOpenAngle}}));
    c->addState("closing", ClipBuilder("close", kSwingSeconds)
                               .smooth("Panel", "Transform", "localEulerAngles.y",
                                       {{0, kOpenAngle}, {kSwingSeconds, 0}}));
    c->addTransition("closed", "open").onTrigger("open").resets("close");
    c->addTransition("closing", "open").onTrigger("open").resets("close").withDuration(0.15f);
    c->addTransition("open", "closing").onTrigger("close").resets("open").withDuration(0.15f);
    c->addTransition("closing", "closed").withExitTime(1);
    c->setDefaultState("closed");
    return c;
  }();
  return controller;
}

namespace {

// Where a door's hinge stands on the bus: at the opening's front edge, the panel hanging back.
glm::vec3 hingeOf(const BusShape& shape, const DoorShape& d) {
  return {shape.width / 2 + 0.03f, 0, d.z + d.width / 2};
}

// The swinging panel and its livery kick plate, in the hinge's space, made once per mode and
// opening width: doors alike share them and draw together.
struct DoorMeshes {
  MeshPtr panel, kickPlate;
};

const DoorMeshes& doorMeshes(const BusShape& shape, const DoorShape& d) {
  static std::map<std::tuple<float, float, float>, DoorMeshes> made;
  const float low = shape.bottom + 0.12f;
  const float high = shape.windowTop;
  DoorMeshes& m = made[{low, high, d.width}];
  if (m.panel) return m;
  const float h = high - low;
  MeshMerger glass;
  bakeBox(glass, {0.02f, (low + high) / 2, -d.width / 2}, {0.04f, h - 0.1f, d.width - 0.08f},
          kDoorGlass);
  bakeBox(glass, {0.03f, low + 0.04f, -d.width / 2}, {0.05f, 0.08f, d.width}, kDoorFrame);
  bakeBox(glass, {0.03f, high - 0.04f, -d.width / 2}, {0.05f, 0.08f, d.width}, kDoorFrame);
  bakeBox(glass, {0.03f, (low + high) / 2, -0.03f}, {0.05f, h, 0.06f}, kDoorFrame);
  bakeBox(glass, {0.03f, (low + high) / 2, -d.width + 0.03f}, {0.05f, h, 0.06f}, kDoorFrame);
  m.panel = share(glass.build());
  MeshMerger kick;
  bakeBox(kick, {0.05f, low + 0.35f, -d.width / 2}, {0.02f, 0.5f, d.width - 0.14f}, {1, 1, 1, 1});
  m.kickPlate = share(kick.build());
  return m;
}

}  // namespace

void bakeBusDoorWay(MeshMerger& trim, const BusShape& shape, int index) {
  const DoorShape& d = shape.doors[static_cast<std::size_t>(index)];
  const float low = shape.bottom + 0.12f;
  const float high = shape.windowTop;
  const glm::vec3 at = hingeOf(shape, d);
  // The dark doorway behind the panel, and a step below it: they never move, so they ride with
  // the body's trim, not on the hinge a boarding rider turns.
  bakeBox(trim, at + glm::vec3{-0.02f, (low + high) / 2, -d.width / 2}, {0.02f, high - low, d.width},
          kOpening);
  bakeBox(trim, at + glm::vec3{-0.1f, low + 0.03f, -d.width / 2}, {0.16f, 0.06f, d.width}, kStep);
}

BusDoor buildBusDoor(Scene& scene, SceneObject& bus, const BusShape& shape, int index,
                     const MaterialPtr& livery) {
  const DoorShape& d = shape.doors[static_cast<std::size_t>(index)];
  SceneObject& door = scene.create(doorName(index), &bus);
  door.setLocalPosition(hingeOf(shape, d));

  // Where a rider waits on the pavement: a step out from the doorway's middle, facing the bus.
  // It is the hinge's first child, as boarding riders look for it there.
  SceneObject& handle = scene.create(index == 0 ? "FrontDoorHandle" : "MiddleDoorHandle", &door);
  handle.setLocalPosition({0.9f, 0, -d.width / 2});
  handle.setLocalEulerAngles({0, -90, 0});

  const DoorMeshes& meshes = doorMeshes(shape, d);
  SceneObject& panel = scene.create("Panel", &door);
  panel.add<MeshRenderer>(meshes.panel, busTrimMaterial());
  // A livery kick plate low on the panel, so the open door still reads as part of the bus.
  scene.create("KickPlate", &panel).add<MeshRenderer>(meshes.kickPlate, livery);

  BusDoor out;
  out.door = &door;
  out.panel = &panel;
  out.animator = door.add<Animator>(busDoorController());
  out.handle = &handle;
  return out;
}

}  // namespace game
