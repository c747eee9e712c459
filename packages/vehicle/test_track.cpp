/*
 * Builds a drivable scene from plain boxes and cylinders: ground, a marked road, blocks, one bus,
 * a camera that follows it and a canvas with controls and dashboard. makeTestBus can be used on
 * its own and, with meshes off, creates the body, controller and wheel objects without anything to
 * draw. The bus's looks and wheel positions both come from the controller's tuning, so the
 * controller is added before either is made. The visible parts carry no collision; that comes from
 * the separate track:: calls.
 */
#include "packages/vehicle/test_track.hpp"

#include <string>

#include "engine/core/engine.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/mesh_shapes.hpp"
#include "engine/render/render_settings.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "packages/vehicle/chase_camera.hpp"
#include "packages/vehicle/test_track_dashboard.hpp"
#include "packages/vehicle/test_track_solids.hpp"
#include "packages/vehicle/vehicle_controller.hpp"
#include "packages/vehicle/vehicle_controls.hpp"

namespace cb {

namespace {

// Bus body: 12 m long, 2.5 m wide, from 0.35 m to 3.1 m above the road.
constexpr float kBodyBottom = 0.35f;
constexpr float kBodyHeight = 2.75f;
constexpr glm::vec3 kBodySize{2.5f, kBodyHeight, 12.0f};

const glm::vec4 kLivery{0.95f, 0.52f, 0.10f, 1};
const glm::vec4 kGlass{0.14f, 0.20f, 0.30f, 1};
const glm::vec4 kRoof{0.95f, 0.95f, 0.93f, 1};
const glm::vec4 kTrim{0.18f, 0.18f, 0.20f, 1};
const glm::vec4 kTyre{0.08f, 0.08f, 0.09f, 1};
const glm::vec4 kHub{0.78f, 0.80f, 0.82f, 1};
const glm::vec4 kLamp{1.0f, 0.96f, 0.78f, 1};
const glm::vec4 kTail{0.85f, 0.1f, 0.08f, 1};

// `at` is the centre of the box in the parent's frame, not a corner.
SceneObject& part(Scene& s, SceneObject& parent, const std::string& name, glm::vec3 at,
                  glm::vec3 size, glm::vec4 colour) {
  SceneObject& o = s.create(name, &parent);
  o.setLocalPosition(at);
  o.add<MeshRenderer>(share(makeBox(size)), makeMaterial(colour, name));
  return o;
}

// The parts stack upwards from the underside: lower body to 1.65 m, windows to 2.70 m and roof to
// 3.10 m. Below the top of the arches the body is split lengthwise into skirts and wheel wells.
void busMeshes(Scene& s, SceneObject& bus, const VehicleTuning& t) {
  const float lowerTop = kBodyBottom + 1.3f;
  const float windowTop = lowerTop + 1.05f;
  const float archTop = t.wheelRadius * 2 + 0.05f;
  const float arch = t.wheelRadius + 0.15f;  // half the arch's length
  // The lower body leaves an arch over each axle, with a dark wheel well inside it.
  part(s, bus, "Body", {0, (archTop + lowerTop) / 2, 0}, {2.5f, lowerTop - archTop, 12.0f},
       kLivery);
  // `from` is the rear end of the stretch not yet filled, starting at the tail of the 12 m body.
  // The loop runs through the axles backwards to go from tail to nose, so the tuning must list
  // them front to rear.
  float from = -6.0f;
  for (std::size_t i = t.axles.size(); i-- > 0;) {
    const float z = t.axles[i].z;
    // No skirt fits where an arch reaches the tail or the arch before it; the box would have a
    // length of zero or less.
    if (z - arch > from)
      part(s, bus, "Skirt", {0, (kBodyBottom + archTop) / 2, (from + z - arch) / 2},
           {2.5f, archTop - kBodyBottom, z - arch - from}, kLivery);
    // At 1.8 m against the body's 2.5 m, the well sits 0.35 m in on both sides, which leaves room
    // for the wheels to show.
    part(s, bus, "WheelWell", {0, (kBodyBottom + archTop) / 2, z},
         {1.8f, archTop - kBodyBottom, 2 * arch}, kTrim);
    from = z + arch;
  }
  // Closes the stretch between the foremost arch and the nose.
  if (from < 6.0f)
    part(s, bus, "Skirt", {0, (kBodyBottom + archTop) / 2, (from + 6.0f) / 2},
         {2.5f, archTop - kBodyBottom, 6.0f - from}, kLivery);
  // Slightly narrower and shorter than the body, while the pillars are slightly wider, so their
  // faces never share a plane and flicker.
  part(s, bus, "Windows", {0, (lowerTop + windowTop) / 2, 0}, {2.46f, 1.05f, 11.96f}, kGlass);
  part(s, bus, "Roof", {0, (windowTop + kBodyBottom + kBodyHeight) / 2, 0},
       {2.5f, kBodyBottom + kBodyHeight - windowTop, 12.0f}, kRoof);
  for (float z : {-5.2f, -3.2f, -1.2f, 0.8f, 2.8f, 4.6f})
    part(s, bus, "Pillar", {0, (lowerTop + windowTop) / 2, z}, {2.52f, 1.05f, 0.16f}, kRoof);
  // The windscreen, doors and lamps stand a little proud of the body for the same reason: this
  // one's front face is at 6.015 m, the body's at 6.0 m.
  part(s, bus, "Windscreen", {0, kBodyBottom + 1.75f, 6.005f}, {2.3f, 1.9f, 0.02f}, kGlass);
  part(s, bus, "FrontDoor", {1.255f, kBodyBottom + 1.15f, 4.9f}, {0.02f, 2.1f, 1.1f}, kGlass);
  part(s, bus, "MiddleDoor", {1.255f, kBodyBottom + 1.15f, -0.3f}, {0.02f, 2.1f, 1.2f}, kGlass);
  part(s, bus, "FrontBumper", {0, 0.5f, 6.05f}, {2.54f, 0.32f, 0.14f}, kTrim);
  part(s, bus, "RearBumper", {0, 0.5f, -6.05f}, {2.54f, 0.32f, 0.14f}, kTrim);
  for (float x : {-0.9f, 0.9f}) {
    part(s, bus, "Headlight", {x, 0.85f, 6.02f}, {0.4f, 0.18f, 0.04f}, kLamp);
    part(s, bus, "TailLight", {x * 1.15f, 1.0f, -6.02f}, {0.22f, 0.34f, 0.04f}, kTail);
  }
  part(s, bus, "RouteSign", {0, windowTop + 0.18f, 6.01f}, {1.6f, 0.26f, 0.02f}, kLamp);
}

SceneObject& wheel(Scene& s, SceneObject& bus, const std::string& name, const VehicleTuning& t,
                   bool meshes) {
  SceneObject& w = s.create(name, &bus);
  // The bare object is still needed, since the controller's wheel list is filled from it.
  if (!meshes) return w;
  // The tyre is a cylinder lying along x; the hub's bar shows it turning.
  SceneObject& tyre = s.create("Tyre", &w);
  // The turn sits on the child, so the wheel object itself keeps an unturned frame.
  tyre.setLocalEulerAngles({0, 0, 90});
  tyre.add<MeshRenderer>(share(makeCylinder(t.wheelRadius, t.wheelWidth, 14, kTyre)),
                         makeMaterial({1, 1, 1, 1}, "tyre"));
  SceneObject& hub = s.create("Hub", &w);
  hub.add<MeshRenderer>(share(makeBox({t.wheelWidth + 0.02f, t.wheelRadius * 1.1f, 0.12f}, kHub)),
                        makeMaterial({1, 1, 1, 1}, "hub"));
  return w;
}

}  // namespace

VehicleController& makeTestBus(Scene& s, glm::vec3 at, float yawDegrees, bool meshes) {
  SceneObject& bus = s.create("Bus");
  bus.tag = "Player";
  bus.setPositionAndRotation(at, glm::angleAxis(glm::radians(yawDegrees), glm::vec3(0, 1, 0)));
  // The collision box covers the whole bus as one block, centred at 0.35 + 1.375 = 1.725 m above
  // the bus's origin.
  track::addBusBody(bus, kBodySize, {0, kBodyBottom + kBodyHeight / 2, 0});
  auto* v = bus.add<VehicleController>();
  if (meshes) busMeshes(s, bus, v->tuning);
  const VehicleTuning& t = v->tuning;
  // The order is axle by axle, left before right, the same as RaycastVehicle's, where wheel / 2
  // gives the axle: entry 3 is Wheel1R.
  for (std::size_t a = 0; a < t.axles.size(); ++a)
    for (int side = 0; side < 2; ++side) {
      SceneObject& w =
          wheel(s, bus, "Wheel" + std::to_string(a) + (side == 0 ? "L" : "R"), t, meshes);
      // A centre one radius up rests the tyre on the plane of the bus's origin, so the origin is
      // at road level.
      w.setLocalPosition(
          {(side == 0 ? -1.0f : 1.0f) * t.axles[a].halfTrack, t.wheelRadius, t.axles[a].z});
      v->wheels.push_back(&w);
    }
  return *v;
}

void buildVehicleTestTrack(Scene& s) {
  // Overwrites the current render settings as a whole, not just for objects made here.
  RenderSettings::current() = RenderSettings::sunny();

  SceneObject& ground = s.create("Ground");
  ground.add<MeshRenderer>(share(makePlane({400, 400}, 8)),
                           makeMaterial({0.36f, 0.62f, 0.35f, 1}, "grass"));
  SceneObject& slab = s.create("GroundCollider", &ground);
  // The slab is 1 m thick, so half a metre down puts its top at y = 0, level with the visible
  // plane.
  slab.setLocalPosition({0, -0.5f, 0});
  track::addSolidBox(slab, {400, 1, 400});

  // A loop of road to follow, and boxes to steer round.
  SceneObject& road = s.create("Road");
  // The road has no collider: it is a sheet from y = 0 to 0.02 m, and wheels roll on the slab
  // beneath it.
  road.setPosition({0, 0.01f, 0});
  road.add<MeshRenderer>(share(makeBox({9, 0.02f, 160})),
                         makeMaterial({0.22f, 0.23f, 0.25f, 1}, "asphalt"));
  for (int i = 0; i < 16; ++i) {
    SceneObject& mark = s.create("Marking", &road);
    // Sixteen dashes of 4 m, one every 10 m from z = -75 to 75. Their tops end 7 mm above the
    // asphalt, so they are not hidden in it.
    mark.setLocalPosition({0, 0.012f, -75.0f + 10.0f * static_cast<float>(i)});
    mark.add<MeshRenderer>(share(makeBox({0.18f, 0.01f, 4})),
                           makeMaterial({0.95f, 0.95f, 0.95f, 1}, "marking"));
  }
  const glm::vec4 palette[] = {{0.72f, 0.33f, 0.25f, 1},
                               {0.86f, 0.74f, 0.52f, 1},
                               {0.22f, 0.58f, 0.60f, 1},
                               {0.93f, 0.88f, 0.76f, 1}};
  // The y of a block is also half its height, so it stands on the ground: y = 2 makes it 4 m high.
  const glm::vec3 boxes[] = {{-14, 2, 20}, {14, 3, 36},      {-16, 2.5f, 60},
                             {15, 2, -20}, {-12, 1.5f, -45}, {0, 1, 90}};
  int k = 0;
  for (glm::vec3 at : boxes) {
    SceneObject& b = s.create("Block");
    b.setPosition(at);
    glm::vec3 size{6, at.y * 2, 6};
    // Six blocks share four colours, so the last two repeat the first two.
    b.add<MeshRenderer>(share(makeBox(size)), makeMaterial(palette[k++ % 4], "block"));
    track::addSolidBox(b, size);
  }

  // Set down 5 cm above the ground, so that it does not start out sunk into the slab.
  VehicleController& bus = makeTestBus(s, {0, 0.05f, -60});

  SceneObject& cam = s.create("Main Camera");
  cam.tag = "MainCamera";
  cam.setPosition({0, 5, -75});
  // The ground measures about 566 m from corner to corner, so its far edge stays in view from
  // anywhere on it.
  cam.add<Camera>()->farClipPlane = 600;
  cam.add<ChaseCamera>()->target = &bus.object();

  SceneObject& canvas = s.create("Canvas");
  canvas.add<ui::Canvas>();
  canvas.add<ui::RectTransform>();
  buildVehicleControls(canvas, &bus);
  addTestTrackDashboard(canvas, bus);
}

}  // namespace cb
