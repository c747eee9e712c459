/*
 * Assembles a drivable car out of boxes and cylinders, with two working doors. The root gets the
 * rigid body and the kit's components, then `buildLooks` adds the shell, wheels and doors and
 * hands the wheels and doors to those components, and last come the seats and standing points. The
 * driver's door is swung by its own animator; the passenger's is a plain object for a rider to
 * turn. Shared dimensions keep collider, shell and doors in line.
 */
#include "game/scenes/freeroam/kit_car_builder.hpp"

#include <memory>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/anim/clip_builder.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/rigid_body.hpp"
#include "engine/render/mesh_merger.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/mesh_shapes.hpp"
#include "game/state/sound_names.hpp"

namespace game {

using namespace cb;

namespace {

constexpr float kWidth = 1.78f, kLength = 4.1f;
// Heights above the ground. The hull, the shell and the doors are all derived from them, so a
// change here moves the three together.
constexpr float kSill = 0.32f, kBelt = 0.95f, kRoof = 1.45f;
constexpr float kDoorFront = 0.95f, kDoorLength = 1.05f;
// End of the opening clip and start of the closing one, so the two meet.
constexpr float kDriverDoorOpen = 60;
const glm::vec4 kGlass{0.16f, 0.2f, 0.26f, 1};
const glm::vec4 kTyre{0.08f, 0.08f, 0.09f, 1};
const glm::vec4 kHub{0.7f, 0.72f, 0.75f, 1};
const glm::vec4 kLamp{1.0f, 0.95f, 0.75f, 1};
const glm::vec4 kRear{0.75f, 0.08f, 0.08f, 1};

MaterialPtr kitMaterial() {
  // One white material for the parts of all the kit cars; the paint colours are in the meshes.
  static const MaterialPtr m = makeMaterial({1, 1, 1, 1}, "kit vehicle");
  return m;
}

void box(MeshMerger& m, glm::vec3 at, glm::vec3 size, glm::vec4 colour) {
  m.add(makeBox(size), glm::translate(glm::mat4(1), at), colour);
}

ControllerPtr doorController() {
  static const ControllerPtr controller = [] {
    auto c = std::make_shared<AnimatorController>("KitCarDoor");
    c->addTrigger("open");
    c->addTrigger("close");
    c->addState(
        "closed",
        ClipBuilder("shut", 0.1f).curve("Panel", "Transform", "localEulerAngles.y", {{0, 0}}));
    c->addState("open", ClipBuilder("open", 0.5f)
                            .smooth("Panel", "Transform", "localEulerAngles.y",
                                    {{0, 0}, {0.5f, kDriverDoorOpen}}));
    c->addState("closing", ClipBuilder("close", 0.5f)
                               .smooth("Panel", "Transform", "localEulerAngles.y",
                                       {{0, kDriverDoorOpen}, {0.5f, 0}}));
    // `resets` clears the opposite trigger. A "close" sent to a shut door finds no transition and
    // would stay set; the next "open" clears it, so the door does not shut again at once.
    c->addTransition("closed", "open").onTrigger("open").resets("close");
    c->addTransition("closing", "open").onTrigger("open").resets("close").withDuration(0.1f);
    c->addTransition("open", "closing").onTrigger("close").resets("open").withDuration(0.1f);
    c->addTransition("closing", "closed").withExitTime(1);
    c->setDefaultState("closed");
    return c;
  }();
  return controller;
}

// A door panel hanging back from its hinge (local -z), `up` the way the panel rises.
Mesh doorPanel(glm::vec4 paint, float up) {
  MeshMerger m;
  box(m, {0, up * (kBelt - kSill) / 2, -kDoorLength / 2}, {0.06f, kBelt - kSill, kDoorLength},
      paint);
  // The origin is at the hinge, level with the sill. With `up` = 1 the glass is centred at 0.95 +
  // 0.21 - 0.32 = 0.84, so it spans 0.63 to 1.05 above the hinge, or 0.95 to 1.37 above the
  // ground; -1 mirrors the heights for the upside-down mount.
  box(m, {0, up * (kBelt + (kRoof - 0.08f - kBelt) / 2 - kSill), -kDoorLength / 2 - 0.05f},
      {0.04f, kRoof - 0.08f - kBelt, kDoorLength - 0.2f}, kGlass);
  box(m, {0.04f, up * 0.5f, -kDoorLength + 0.2f}, {0.03f, 0.04f, 0.16f}, kHub);
  return m.build();
}

// Needs `vehicle`, `kit` and `car` already set in `out`, since the wheels and doors are handed to
// them.
void buildLooks(Scene& scene, SceneObject& root, glm::vec4 paint, const VehicleTuning& t,
                KitCarObjects& out) {
  MeshMerger body;
  box(body, {0, (kSill + kBelt) / 2, 0}, {kWidth, kBelt - kSill, kLength}, paint);
  box(body, {0, (kBelt + kRoof - 0.08f) / 2, -0.25f}, {kWidth - 0.16f, kRoof - 0.08f - kBelt, 2.3f},
      kGlass);
  box(body, {0, kRoof - 0.04f, -0.25f}, {kWidth - 0.12f, 0.08f, 2.2f}, paint);
  box(body, {0, kBelt + 0.02f, 1.45f}, {kWidth - 0.1f, 0.05f, 1.1f},
      paint * glm::vec4(0.92f, 0.92f, 0.92f, 1));
  box(body, {-0.6f, 0.75f, kLength / 2 + 0.01f}, {0.3f, 0.12f, 0.03f}, kLamp);
  box(body, {0.6f, 0.75f, kLength / 2 + 0.01f}, {0.3f, 0.12f, 0.03f}, kLamp);
  box(body, {-0.65f, 0.8f, -kLength / 2 - 0.01f}, {0.25f, 0.12f, 0.03f}, kRear);
  box(body, {0.65f, 0.8f, -kLength / 2 - 0.01f}, {0.25f, 0.12f, 0.03f}, kRear);
  box(body, {0, 0.42f, kLength / 2 + 0.03f}, {kWidth - 0.1f, 0.14f, 0.08f}, kTyre);
  box(body, {0, 0.42f, -kLength / 2 - 0.03f}, {kWidth - 0.1f, 0.14f, 0.08f}, kTyre);
  scene.create("Body", &root).add<MeshRenderer>(share(body.build()), kitMaterial());

  for (std::size_t a = 0; a < t.axles.size(); ++a)
    for (int side = 0; side < 2; ++side) {
      // Wheels are added axle by axle, left before right, so the right wheel of axle 1 is at index
      // 3.
      SceneObject& w = scene.create("Wheel" + std::to_string(a) + (side == 0 ? "L" : "R"), &root);
      w.setLocalPosition(
          {(side == 0 ? -1.0f : 1.0f) * t.axles[a].halfTrack, t.wheelRadius, t.axles[a].z});
      MeshMerger m;
      const glm::mat4 turned = glm::rotate(glm::mat4(1), glm::radians(90.0f), glm::vec3(0, 0, 1));
      // The turn goes into the mesh, which leaves the wheel object's own axes in line with the
      // car's.
      m.add(makeCylinder(t.wheelRadius, t.wheelWidth, 14, kTyre), turned);
      m.add(makeCylinder(t.wheelRadius * 0.55f, t.wheelWidth + 0.02f, 10, kHub), turned);
      scene.create("Tyre", &w).add<MeshRenderer>(share(m.build()), kitMaterial());
      out.vehicle->wheels.push_back(&w);
    }

  // The driver's door: a hinge at its front edge, its panel swung by the Animator.
  SceneObject& hinge = scene.create("DriverDoor", &root);
  hinge.setLocalPosition({-kWidth / 2 - 0.03f, kSill, kDoorFront});
  // The clips address this child by the name "Panel", so the name has to match. A positive yaw
  // carries the panel, which lies along -z, towards -x, outwards on the left side.
  SceneObject& panel = scene.create("Panel", &hinge);
  panel.add<MeshRenderer>(share(doorPanel(paint, 1)), kitMaterial());
  out.kit->doors.push_back(hinge.add<Animator>(doorController()));

  // The passenger's door, turned by a rider: its mount is flipped over so that turning the door
  // by a positive angle about its own up swings it outwards on this side too.
  SceneObject& mount = scene.create("PassengerDoorMount", &root);
  mount.setLocalPosition({kWidth / 2 + 0.03f, kSill, kDoorFront});
  mount.setLocalEulerAngles({0, 0, 180});
  SceneObject& door = scene.create("PassengerDoor", &mount);
  door.add<MeshRenderer>(share(doorPanel(paint, -1)), kitMaterial());
  out.car->RightDoor = &door;
  out.car->door = &door;
}

SceneObject& point(Scene& scene, SceneObject& parent, const char* name, glm::vec3 at, float yaw) {
  SceneObject& o = scene.create(name, &parent);
  o.setLocalPosition(at);
  o.setLocalEulerAngles({0, yaw, 0});
  return o;
}

AudioClipPtr clip(std::string_view name) {
  auto* audio = AudioSystem::current();
  // Null without an audio system, so a car can still be built with no sound.
  return audio ? audio->bank().clip(name) : nullptr;
}

}  // namespace

KitCarObjects buildKitCar(Scene& scene, glm::vec3 at, float yawDegrees, glm::vec4 paint) {
  KitCarObjects out;
  SceneObject& root = scene.create("KitCar");
  root.setPositionAndRotation(at, glm::angleAxis(glm::radians(yawDegrees), glm::vec3(0, 1, 0)));
  out.root = &root;
  root.add<RigidBody>()->angularDrag = 0.3f;
  SceneObject& colliders = scene.create("Colliders", &root);
  SceneObject& shell = scene.create("Body", &colliders);
  shell.tag = "Vehicle";
  auto* hull = shell.add<BoxCollider>();
  // Reaches from the sill at 0.32 to the roof at 1.45; the wheels get no colliders of their own
  // here.
  hull->size = {kWidth, kRoof - kSill, kLength};
  hull->center = {0, (kRoof + kSill) / 2, 0};

  auto* v = root.add<VehicleController>();
  // Set before `buildLooks`, which places and sizes the wheels from it.
  v->tuning = VehicleTuning::car();
  // The car starts with nobody at the wheel, so it isn't the player's and takes no keyboard input.
  v->isPlayerVehicle = false;
  v->keyboardInput = false;
  v->useFuel = false;
  v->engineKey.clear();  // E gets in and out; the engine runs while the car is used
  out.vehicle = v;
  out.kit = root.add<KitCarController>();
  out.kit->openDoorClip = clip(sounds::kDoorOpen);
  out.kit->closeDoorClip = clip(sounds::kDoorClose);
  out.traffic = root.add<KitTrafficVehicle>();
  out.car = root.add<CarComponent>();
  buildLooks(scene, root, paint, v->tuning, out);

  out.kit->driverSeat = &point(scene, root, "DriverSeat", {-0.4f, -0.08f, -0.05f}, 0);
  out.kit->exitPoint = &point(scene, root, "DriverExit", {-kWidth / 2 - 0.7f, 0, 0.2f}, 0);
  // The rider waits behind the opening door, facing the car.
  SceneObject& handle = point(scene, root, "PassengerHandle", {kWidth / 2 + 0.65f, 0, -0.35f}, -90);
  SceneObject& seat = point(scene, root, "PassengerSeat", {0.4f, -0.08f, -0.05f}, 0);
  CarComponent& car = *out.car.get();
  car.handleTrigger = &handle;
  car.sitPoint = &seat;
  car.RightSitPosition = &seat;
  car.CharraterAnim = "Right";
  car.DoorOpenAngleR = {0, 45, 0};
  // Derived from the angles above, so that both forms of the 45 degree opening agree.
  car.DoorOpenAngle = eulerToQuat(car.DoorOpenAngleR);
  return out;
}

}  // namespace game
