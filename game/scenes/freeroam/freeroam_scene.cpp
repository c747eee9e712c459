/*
 * Builds the free-roam level in one pass. The city plan gives three bays, which become waiting
 * zones; the first bay also fixes where the vehicles and the driver stand. The cameras then take
 * the driver and the first car as targets, the manager gets the driver and the cameras, and the
 * get-in and get-out buttons are bound to the manager. Later stages point at objects made earlier,
 * so the order of the blocks matters.
 */
#include "game/scenes/freeroam/freeroam_scene.hpp"

#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine.hpp"
#include "engine/core/random.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/rigid_body.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/mesh_merger.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/mesh_shapes.hpp"
#include "engine/render/render_settings.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "game/freeroam/ai_waiting.hpp"
#include "game/freeroam/waiting_point.hpp"
#include "game/scenes/city/city_builder.hpp"
#include "game/scenes/city_plan.hpp"
#include "game/scenes/freeroam/freeroam_people.hpp"
#include "game/scenes/freeroam/kit_bike_builder.hpp"
#include "game/scenes/freeroam/kit_car_builder.hpp"
#include "packages/vehicle/chase_camera.hpp"
#include "packages/vehicle/vehicle_controls.hpp"
#include "packages/vehiclekit/kit_character_controller.hpp"
#include "packages/vehiclekit/kit_game_manager.hpp"
#include "packages/vehiclekit/kit_player_camera.hpp"
#include "packages/vehiclekit/kit_vehicle_camera.hpp"

namespace game {

using namespace cb;

namespace {

// A place on the city's ground plane with its frame: forward along the traffic, right to the kerb.
struct Place {
  glm::vec3 at;
  float heading;
  // Heading 0 gives (0, 0, 1) and 90 gives (1, 0, 0); `right` is this turned a further 90 degrees,
  // so for heading 0 it is (1, 0, 0).
  glm::vec3 forward() const {
    return {std::sin(glm::radians(heading)), 0, std::cos(glm::radians(heading))};
  }
  glm::vec3 right() const {
    return {std::cos(glm::radians(heading)), 0, -std::sin(glm::radians(heading))};
  }
};

// The plan's second coordinate is north, which is z here; the height is set to the ground, 0.
Place placeOf(const KerbPlace& k) { return {{k.position.x, 0, k.position.y}, k.heading}; }

// Metres from the kerb lane's centre to where people wait on the pavement.
constexpr float kPavement = 3.4f;
// Length of both the trigger and its paint, so the marking shows how far the trigger reaches along
// the lane.
constexpr float kZoneLength = 9;

// The anchor doubles as the pivot, so `pos` is measured between matching corners: anchor {1, 1}
// with {-24, -24} leaves a gap of 24 on both sides of that corner.
ui::RectTransform& rect(SceneObject& o, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size) {
  auto* rt = o.add<ui::RectTransform>();
  rt->anchorMin = rt->anchorMax = anchor;
  rt->pivot = anchor;
  rt->anchoredPosition = pos;
  rt->sizeDelta = size;
  return *rt;
}

ui::Text& label(Scene& s, SceneObject& parent, const std::string& text, int size) {
  SceneObject& o = s.create("Text", &parent);
  o.add<ui::RectTransform>()->stretch({0, 0, 0, 0});
  auto* t = o.add<ui::Text>();
  t->text = text;
  t->fontSize = size;
  t->bold = true;
  t->color = {1, 1, 1, 1};
  t->alignment = ui::TextAlign::MiddleCenter;
  return *t;
}

// The click is bound by name: `op` has to be an operation that `target` knows, and the target must
// exist before the button is made.
SceneObject& button(Scene& s, SceneObject& canvas, const char* name, const std::string& text,
                    glm::vec2 anchor, glm::vec2 at, glm::vec4 colour, Behaviour* target,
                    const char* op) {
  SceneObject& o = s.create(name, &canvas);
  rect(o, anchor, at, {250, 76});
  auto* img = o.add<ui::Image>();
  img->color = colour;
  img->cornerRadius = 18;
  auto* b = o.add<ui::Button>();
  b->targetGraphic = img;
  b->onClick.addPersistent(target, op);
  label(s, o, text, 28);
  return o;
}

// The waiting zone's marking: a painted box on the lane and a glowing column at its kerb side.
void markZone(Scene& s, SceneObject& zone, glm::vec4 colour) {
  // The tint and its alpha sit in the mesh, under a white material. The box is 0.02 thick and
  // centred at 0.03, so it lies 0.02 to 0.04 above the ground plane instead of in it.
  MeshMerger paint;
  const glm::vec4 faint{colour.r, colour.g, colour.b, 0.45f};
  paint.add(makeBox({3.2f, 0.02f, kZoneLength}), glm::translate(glm::mat4(1), {0, 0.03f, 0}),
            faint);
  auto paintMat = makeMaterial({1, 1, 1, 1}, "zone paint");
  paintMat->transparent = true;
  s.create("Marking", &zone).add<MeshRenderer>(share(paint.build()), paintMat);
  MeshMerger column;
  // Centred at half its height of 4.5, the column stands on the ground. At x = 2.3 it is outside
  // the 3.6 wide trigger, whose edge is at 1.8, and it marks the front end of the zone.
  column.add(makeCylinder(0.22f, 4.5f, 16),
             glm::translate(glm::mat4(1), {2.3f, 2.25f, kZoneLength / 2}),
             {colour.r, colour.g, colour.b, 0.35f});
  auto glow = makeMaterial({1, 1, 1, 1}, "zone beacon");
  glow->unlit = true;
  glow->transparent = true;
  s.create("Beacon", &zone).add<MeshRenderer>(share(column.build()), glow);
}

WaitingPoint& waitingZone(Scene& s, const char* name, const Place& p, glm::vec4 colour) {
  SceneObject& zone = s.create(name);
  zone.setPositionAndRotation(p.at, glm::angleAxis(glm::radians(p.heading), glm::vec3(0, 1, 0)));
  auto* box = zone.add<BoxCollider>();
  // A trigger, so vehicles can drive into it. Centred at 1.5 with a height of 3, it reaches from
  // the ground to 3 m.
  box->isTrigger = true;
  box->size = {3.6f, 3, kZoneLength};
  box->center = {0, 1.5f, 0};
  markZone(s, zone, colour);
  return *zone.add<WaitingPoint>();
}

AIWaiting& waitingRider(Scene& s, const char* name, std::uint32_t seed, const Place& zone) {
  SceneObject& rider = buildFreeRoamPerson(s, seed, name);
  // To the right of the lane's centre; the heading less 90 then turns the rider back towards the
  // lane. For heading 0 that is x + 3.4, facing -x.
  const glm::vec3 at = zone.at + zone.right() * kPavement;
  rider.setPositionAndRotation(at,
                               glm::angleAxis(glm::radians(zone.heading - 90), glm::vec3(0, 1, 0)));
  return *rider.add<AIWaiting>();
}

SceneObject& camera(Scene& s, const char* name, glm::vec3 at) {
  SceneObject& cam = s.create(name);
  cam.tag = "MainCamera";
  cam.setPosition(at);
  cam.add<Camera>()->farClipPlane = 700;
  return cam;
}

SceneObject& walkStick(Scene& s, SceneObject& canvas, KitCharacterController& walker) {
  SceneObject& group = s.create("WalkStick", &canvas);
  rect(group, {0, 0}, {48, 40}, {230, 230});
  auto* base = group.add<ui::Image>();
  base->color = {0.1f, 0.12f, 0.16f, 0.45f};
  // Half the side of 230, which rounds the square into a circle; the knob does the same with 48 of
  // 96.
  base->cornerRadius = 115;
  auto* stick = group.add<VirtualJoystick>();
  SceneObject& knob = s.create("Knob", &group);
  rect(knob, {0.5f, 0.5f}, {0, 0}, {96, 96});
  auto* k = knob.add<ui::Image>();
  k->color = {1, 1, 1, 0.85f};
  k->cornerRadius = 48;
  // Lets a touch on the knob go through to the base, where the joystick is.
  k->raycastTarget = false;
  stick->knob = knob.get<ui::RectTransform>();
  walker.joystick = stick;
  return group;
}

}  // namespace

void buildFreeRoam(Scene& s) {
  RenderSettings::current() = RenderSettings::sunny();
  // The plan follows from the seed, so the same seed puts the zones and vehicles in the same
  // places.
  const CityPlan plan = makeCityPlan(Random::get().currentSeed());
  CityObjects city;
  buildCity(s, plan, city);

  // Zones at three of the city's rider-trip bays (their own trip points stay switched off here).
  const Place carZone = placeOf(plan.tripLevels.at(0).pickUp);
  const Place bikeZone = placeOf(plan.tripLevels.at(1).pickUp);
  const Place emptyZone = placeOf(plan.tripLevels.at(2).pickUp);

  WaitingPoint& carPoint = waitingZone(s, "CarWaitingPoint", carZone, {0.2f, 0.85f, 0.35f, 1});
  carPoint.Customer = &waitingRider(s, "CarRider", 11, carZone);
  WaitingPoint& bikePoint = waitingZone(s, "BikeWaitingPoint", bikeZone, {0.25f, 0.6f, 1.0f, 1});
  bikePoint.Customer = &waitingRider(s, "BikeRider", 23, bikeZone);
  WaitingPoint& emptyPoint = waitingZone(s, "EmptyWaitingPoint", emptyZone, {1.0f, 0.7f, 0.2f, 1});

  // The kit car a little way back from the car zone in the same lane, the bike behind it, a second
  // car parked further back; the driver on the pavement beside the first car.
  const Place start{carZone.at - carZone.forward() * 26.0f, carZone.heading};
  KitCarObjects car =
      buildKitCar(s, start.at + glm::vec3(0, 0.05f, 0), start.heading, {0.85f, 0.12f, 0.1f, 1});
  // Centres are 7 m apart. With a car 4.1 long and a bike 1.8 long that leaves about 4 m between
  // them. The last car is 26 + 14 = 40 m behind the zone, so the lane has to run straight and
  // clear that far.
  KitBikeObjects bike = buildKitBike(s, start.at - start.forward() * 7.0f + glm::vec3(0, 0.05f, 0),
                                     start.heading, {0.1f, 0.45f, 0.85f, 1});
  KitCarObjects parked = buildKitCar(s, start.at - start.forward() * 14.0f + glm::vec3(0, 0.05f, 0),
                                     start.heading, {0.95f, 0.8f, 0.15f, 1});
  parked.root->name = "KitCar2";
  car.traffic->status = KitVehicleStatus::EmptyEngineOn;
  bike.traffic->status = KitVehicleStatus::EmptyEngineOn;

  SceneObject& driver = buildFreeRoamPerson(s, 5, "Driver");
  driver.tag = "Player";
  driver.setPositionAndRotation(
      start.at + start.right() * 2.6f - start.forward() * 1.0f,
      glm::angleAxis(glm::radians(start.heading - 90), glm::vec3(0, 1, 0)));
  auto* walker = driver.add<KitCharacterController>();

  SceneObject& playerCam = camera(s, "PlayerCamera", driver.position() + glm::vec3(0, 3, -5));
  playerCam.add<KitPlayerCamera>()->target = &driver;
  // The camera follows the driver and the driver's controller holds the camera, so both must exist
  // before this link is made.
  walker->cameraFrame = &playerCam;
  SceneObject& vehicleCam = camera(s, "VehicleCamera", start.at + glm::vec3(0, 4, 0));
  vehicleCam.add<ChaseCamera>()->target = car.root.get();
  auto* vehicleView = vehicleCam.add<KitVehicleCamera>();
  vehicleView->target = car.root;

  SceneObject& managerObject = s.create("KitGameManager");
  auto* kit = managerObject.add<KitGameManager>();
  kit->character = walker;
  kit->playerCamera = &playerCam;
  kit->vehicleCamera = vehicleView;

  SceneObject& canvas = s.create("Canvas");
  canvas.add<ui::Canvas>();
  canvas.add<ui::RectTransform>();
  SceneObject& hint = s.create("Hint", &canvas);
  rect(hint, {0, 1}, {24, -18}, {760, 40});
  ui::Text& hintText = *hint.add<ui::Text>();
  hintText.text = "WASD walk or drive  ·  E get in  ·  F get out  ·  C camera";
  hintText.fontSize = 22;
  hintText.bold = true;
  hintText.color = {1, 1, 1, 0.9f};
  kit->drivingControls = &buildVehicleControls(canvas, nullptr).object();
  kit->walkingControls = &walkStick(s, canvas, *walker);
  kit->getInPrompt = &button(s, canvas, "GetInButton", "Get in  [E]", {0.5f, 0}, {0, 40},
                             {0.12f, 0.62f, 0.3f, 0.95f}, kit, "getIntoNearest");
  kit->getOutButton = &button(s, canvas, "GetOutButton", "Get out  [F]", {1, 1}, {-24, -24},
                              {0.85f, 0.3f, 0.15f, 0.95f}, kit, "getOutOfVehicle");

  SceneObject& popup = s.create("EmptyZonePopup", &canvas);
  rect(popup, {0.5f, 0.5f}, {0, 160}, {640, 90});
  auto* back = popup.add<ui::Image>();
  back->color = {0.08f, 0.1f, 0.14f, 0.8f};
  back->cornerRadius = 20;
  label(s, popup, "Nobody waits here: find a green or blue zone", 26);
  // Hidden at the start. Only the empty zone is given a popup, and it is given no customer.
  popup.setActive(false);
  emptyPoint.popup = &popup;
}

}  // namespace game
