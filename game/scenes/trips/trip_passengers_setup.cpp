#include "game/scenes/trips/trip_passengers_setup.hpp"

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/mesh_shapes.hpp"
#include "game/level/customer_pick_up.hpp"
#include "game/level/getting_into_car.hpp"
#include "game/scenes/rider/rider_builder.hpp"

namespace game::trips {

namespace {

constexpr int kPoints = 10;
constexpr float kClearOfBays = 45;  // metres from any trip bay, trip start or bus stop
constexpr float kApart = 60;        // between two points of the trip passengers
constexpr float kPavement = 4.2f;   // from the kerb lane's centre to where a passenger waits

glm::vec3 ground(glm::vec2 p) { return {p.x, 0, p.y}; }

// The pavement beside a kerb place, on the kerb's (right) side.
glm::vec3 pavement(const KerbPlace& k) {
  const float h = glm::radians(k.heading);
  return ground(k.position + glm::vec2(std::cos(h), -std::sin(h)) * kPavement);
}

bool clear(glm::vec2 p, const std::vector<glm::vec2>& taken, float distance) {
  for (const glm::vec2& t : taken)
    if (glm::distance(p, t) < distance) return false;
  return true;
}

// Every post, sign, ring and beacon of the trip points: one white material and one mesh per
// shape, shared by all the points, so that each shape draws in one instanced call.
void solid(cb::Scene& s, cb::SceneObject& parent, const char* name, cb::Mesh mesh, glm::vec3 at) {
  static const cb::MaterialPtr material = cb::makeMaterial(glm::vec4(1), "trip point");
  static std::map<std::string, cb::MeshPtr> shapes;
  cb::MeshPtr& shared = shapes[name];
  if (!shared) shared = cb::share(std::move(mesh));
  auto& o = s.create(name, &parent);
  o.setLocalPosition(at);
  o.add<cb::MeshRenderer>(shared, material);
}

// The boarding rider's own machinery would start the level's trip; a trip passenger boards by
// its own routines, so only the body and its animator stay.
void makePassenger(cb::Scene& s, cb::SceneObject& point, std::uint32_t seed) {
  cb::SceneObject& rider = buildRider(s, seed);
  rider.name = "Passenger";
  rider.setParent(&point, false);
  rider.setLocalPosition({0, 0, 0});
  if (auto* boarding = rider.get<GettingIntoCar>()) boarding->setEnabled(false);
  cb::Engine& e = s.engine();
  if (auto* body = rider.get<cb::RigidBody>()) e.destroy(*body);
  if (auto* capsule = rider.get<cb::CapsuleCollider>()) e.destroy(*capsule);
  for (int i = 0; i < rider.childCount(); ++i)
    if (cb::SceneObject* zone = rider.child(i); zone->get<CustomerPickUp>()) {
      zone->setActive(false);
      e.destroy(*zone);
    }
  rider.add<passengerscontrol>();
}

cb::SceneObject& pickUpPoint(cb::Scene& s, cb::SceneObject& parent, int i, const KerbPlace& k,
                             std::uint32_t seed) {
  auto& point = s.create("PickUp" + std::to_string(i), &parent);
  point.setPosition(pavement(k));
  point.setEulerAngles({0, k.heading - 90, 0});  // the passenger faces the road
  point.add<Picktuppassenger>();
  auto& post = s.create("Post", &point);
  post.setLocalPosition({0.9f, 0, 0.4f});
  solid(s, post, "Pole", cb::makeCylinder(0.06f, 2.4f, 10, {0.85f, 0.87f, 0.90f, 1}), {0, 1.2f, 0});
  solid(s, post, "Sign", cb::makeCylinder(0.34f, 0.06f, 20, {0.98f, 0.55f, 0.12f, 1}),
        {0, 2.5f, 0});
  makePassenger(s, point, seed + static_cast<std::uint32_t>(i) * 977u);
  auto& look = s.create("CameraLook", &point);
  look.setLocalPosition({0, 2, 0});
  return point;
}

cb::SceneObject& dropPoint(cb::Scene& s, cb::SceneObject& parent, int i, const KerbPlace& k) {
  auto& point = s.create("Drop" + std::to_string(i), &parent);
  point.setPosition(pavement(k));
  solid(s, point, "Ring", cb::makeCylinder(2.2f, 0.08f, 32, {0.22f, 0.80f, 0.45f, 1}),
        {0, 0.05f, 0});
  solid(s, point, "Beacon", cb::makeCylinder(0.18f, 6, 12, {0.22f, 0.80f, 0.45f, 1}), {0, 3, 0});
  return point;
}

}  // namespace

TripPassengerObjects placeTripPassengers(cb::Scene& s, const CityPlan& plan,
                                         SmoothFlow* cutSceneCamera, cb::VehicleController& bus,
                                         std::uint32_t seed) {
  std::vector<glm::vec2> bays;
  for (const CityTripLevel& l : plan.tripLevels)
    bays.insert(bays.end(), {l.spawn.position, l.pickUp.position, l.drop.position});
  for (const CityStop& stop : plan.stops) bays.push_back(stop.place.position);
  for (const KerbPlace& k : plan.stations) bays.push_back(k.position);

  // Every other free place is a pick-up point, the ones between are drop points.
  std::vector<const KerbPlace*> pickUps, drops;
  std::vector<glm::vec2> taken;
  for (const KerbPlace& k : plan.respawnPoints) {
    if (pickUps.size() >= kPoints && drops.size() >= kPoints) break;
    if (!clear(k.position, bays, kClearOfBays) || !clear(k.position, taken, kApart)) continue;
    taken.push_back(k.position);
    auto& list = pickUps.size() <= drops.size() && pickUps.size() < kPoints ? pickUps : drops;
    list.push_back(&k);
  }

  auto& root = s.create("TripPassengers");
  // Switched off while it is set up, so the manager's first choice sees every point.
  root.setActive(false);
  auto* manager = root.add<passengersmanager>();
  manager->CutSceneCamera = cutSceneCamera;
  for (std::size_t i = 0; i < pickUps.size(); ++i)
    manager->passengerpickingpoint.push_back(
        &pickUpPoint(s, root, static_cast<int>(i), *pickUps[i], seed));
  for (std::size_t i = 0; i < drops.size(); ++i)
    manager->passengerdrops.push_back(&dropPoint(s, root, static_cast<int>(i), *drops[i]));
  auto* watch = root.add<PassengerBoardingWatch>();
  watch->manager = manager;
  watch->vehicle = &bus;
  root.setActive(true);
  return {manager, watch};
}

}  // namespace game::trips
