/*
 * Puts cars on the lanes between crossings and later moves some of them. respawn() removes the old
 * cars, collects the lanes long enough to hold one and spreads new cars over them; start() calls
 * it unless it has already run. Each update() first frees cars caught under a player, then, at
 * most once a second, brings far cars back into a ring round the player. Both kinds of move draw
 * from the lane list respawn() built and ask the network which cars already stand on a lane, so
 * they depend on a finalised network.
 */
#include "packages/traffic/traffic_manager.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/collider.hpp"
#include "packages/traffic/traffic_car.hpp"

namespace cb {

namespace {

// Cars are put no nearer than this to either end of a lane (stop lines, crossings).
constexpr float kEndMargin = 4.0f;
// Room each car takes when spread out: the longest car, its gap, and some air.
constexpr float kSpacing = 10.0f;
constexpr int kRecyclePerSecond = 8;
// Random places tried for one far car before it is left where it is until a later pass.
constexpr int kSpotAttempts = 12;

// Height is ignored: only x and z count, so a player high above a street is as near to it as one
// standing on it.
float flatDistance(const glm::vec3& a, const glm::vec3& b) {
  return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

}  // namespace

// Only stores the pointer. start() and respawn() put the cars on, so a network set after start()
// gets its traffic only from a further respawn() call.
void TrafficManager::setNetwork(TrafficNetworkPtr network) { network_ = std::move(network); }

namespace {

// The boxes of the players' colliders, grown by a car's half length and a margin, so a car
// centred outside them clears the player.
std::vector<ColliderBounds> playerBoxes(const Engine& engine, const std::string& tag) {
  constexpr float kClear = 3.5f;
  std::vector<ColliderBounds> boxes;
  for (SceneObject* p : engine.findAllWithTag(tag))
    for (Collider* c : p->getAllInChildren<Collider>())
      if (!c->isTrigger) {
        ColliderBounds b = c->bounds();
        boxes.push_back({b.min - glm::vec3(kClear), b.max + glm::vec3(kClear)});
      }
  return boxes;
}

bool nearAny(const std::vector<ColliderBounds>& boxes, const glm::vec3& p) {
  for (const ColliderBounds& b : boxes)
    if (b.contains(p)) return true;
  return false;
}

}  // namespace

// Negative for a lane shorter than both margins together: a 6 m lane gives -2. Callers must drop
// or clamp such lanes before drawing a random place on them.
float TrafficManager::usableLength(int lane) const {
  return network_->lane(lane).length() - 2 * kEndMargin;
}

// Takes the smallest of three limits: density, room and maxCars. On a single 500 m lane at 6 cars
// per km the density asks for 3 while the 492 usable metres have room for 49, so 3 are wanted.
// Connectors count towards neither figure.
int TrafficManager::wantedCars() const {
  if (!network_ || !network_->finalised()) return 0;
  float room = 0;
  for (int i = 0; i < network_->laneCount(); ++i)
    if (network_->lane(i).junction < 0) room += std::max(0.0f, usableLength(i));
  const int byDensity = static_cast<int>(
      std::lround(std::max(density(), 0.0f) * network_->drivingLength() / 1000.0f));
  const int byRoom = static_cast<int>(room / kSpacing);
  return std::max(0, std::min({byDensity, byRoom, maxCars}));
}

void TrafficManager::respawn() {
  clear();
  // Set even when the network turns out to be unusable, so start() does not repeat a respawn()
  // made before it.
  live_.spawned = true;
  if (!network_ || !network_->finalised()) {
    if (!live_.warned) {
      live_.warned = true;
      logWarning("TrafficManager on " + object().path() + " has no finalised network; no traffic");
    }
    return;
  }
  // Lanes without usable length stay out of this list, which is why later random draws over
  // usableLength() have a range above zero.
  live_.lanes.clear();
  float total = 0;
  for (int i = 0; i < network_->laneCount(); ++i)
    if (network_->lane(i).junction < 0 && usableLength(i) > 0) {
      live_.lanes.push_back(i);
      total += usableLength(i);
    }
  const int n = wantedCars();
  if (n <= 0 || total <= 0) return;
  const std::vector<ColliderBounds> players = playerBoxes(engine(), network_->playerTag);

  // Evenly spread over all the usable lane length laid end to end, each car jittered within its
  // share by no more than keeps it clear of its neighbours.
  const float stride = total / static_cast<float>(n);
  // The jitter is a share of the stride. At a stride of 20 m it is 0.5 - 10 / 40 = 0.25, so two
  // neighbours drawn towards each other still end 10 m apart. wantedCars() keeps the stride at 10
  // m or more, where the jitter falls to 0.
  const float jitter = std::clamp(0.5f - kSpacing / (2 * stride), 0.0f, 0.35f);
  const auto& palette = trafficCarPalette();
  std::size_t li = 0;
  float laneStart = 0;
  for (int i = 0; i < n; ++i) {
    const float x = (static_cast<float>(i) + 0.5f + Random::get().range(-jitter, jitter)) * stride;
    // Jitter stays below half a stride, so x grows from car to car and the lane cursor only has to
    // move forward. The check on li holds the cursor on the last lane if rounding carries x past
    // the total.
    while (li + 1 < live_.lanes.size() && x > laneStart + usableLength(live_.lanes[li])) {
      laneStart += usableLength(live_.lanes[li]);
      ++li;
    }
    const int lane = live_.lanes[li];
    const float along = kEndMargin + std::clamp(x - laneStart, 0.0f, usableLength(lane));
    // Never under or inside the player's vehicle: that car is left out.
    if (nearAny(players, network_->lane(lane).pointAt(along))) continue;
    TrafficCar* car = makeCar();
    // Without a car to place, the rest are given up as well; those already on the road stay.
    if (!car) break;
    car->setNetwork(network_);
    car->speedFactor = 1.0f + Random::get().range(-speedSpread, speedSpread);
    // turnLoop() gives an empty route where right turns do not lead back to this lane, so fewer
    // cars than loopShare may end up with a circuit.
    if (Random::get().value() < loopShare) car->route = network_->turnLoop(lane, TurnKind::Right);
    car->setColor(palette[static_cast<std::size_t>(
        Random::get().range(0, static_cast<int>(palette.size())))]);
    car->setHeadlights(headlights);
    car->placeOn(lane, along);
    live_.cars.emplace_back(car);
    carSpawned.invoke(car);
  }
}

TrafficCar* TrafficManager::makeCar() {
  if (!carTemplates.empty()) {
    const auto& pick = carTemplates[static_cast<std::size_t>(
        Random::get().range(0, static_cast<int>(carTemplates.size())))];
    SceneObject* tpl = pick.get();
    TrafficCar* sample = tpl ? tpl->get<TrafficCar>() : nullptr;
    if (!sample) {
      if (!live_.warned) {
        live_.warned = true;
        logWarning("TrafficManager on " + object().path() +
                   ": a car template is missing or has no TrafficCar");
      }
      return nullptr;
    }
    SceneObject& copy = engine().instantiate(*tpl, &object());
    // The copy is switched on whatever the state of its template, so a template can be kept
    // inactive in the scene.
    copy.setActive(true);
    return copy.get<TrafficCar>();
  }
  // Built once and shared by the cars made here, and not built at all while templates are in use.
  if (!look_) look_ = std::make_shared<TrafficCarLook>(makeTrafficCarLook());
  // One draw decides the shape: 45% saloons, 35% hatchbacks (0.45 up to 0.8) and 20% vans.
  const float r = Random::get().value();
  const CarShape shape = r < 0.45f  ? CarShape::Saloon
                         : r < 0.8f ? CarShape::Hatchback
                                    : CarShape::Van;
  return &buildTrafficCar(object().scene(), *look_, shape, {1, 1, 1, 1}, &object());
}

void TrafficManager::clear() {
  for (auto& ref : live_.cars)
    if (TrafficCar* car = ref.get()) {
      // Off the lanes now, not at the end of the frame, so new cars do not see it.
      car->object().setActive(false);
      engine().destroy(car->object());
    }
  live_.cars.clear();
}

int TrafficManager::carCount() const {
  return static_cast<int>(std::count_if(live_.cars.begin(), live_.cars.end(),
                                        [](const Ref<TrafficCar>& c) { return c.get(); }));
}

std::vector<TrafficCar*> TrafficManager::cars() const {
  std::vector<TrafficCar*> out;
  for (auto& ref : live_.cars)
    if (TrafficCar* c = ref.get()) out.push_back(c);
  return out;
}

void TrafficManager::setHeadlights(bool on) {
  // Kept as well as passed on, because respawn() reads it for new cars.
  headlights = on;
  for (TrafficCar* c : cars()) c->setHeadlights(on);
}

void TrafficManager::start() {
  if (!live_.spawned) respawn();
}

void TrafficManager::update() {
  if (!network_) return;
  // Runs on every update and even with recycling off, since a player can land on a car at any
  // moment.
  freeCarsCaughtUnderPlayers();
  if (recycleDistance <= 0 || time().time < live_.nextRecycle) return;
  live_.nextRecycle = time().time + 1.0;
  recycle();
}

// Looks only along the given lane: a car at 42 m rules out places between 32 m and 52 m.
bool TrafficManager::spotIsFree(int lane, float distance) const {
  for (const TrafficCar* o : network_->carsOn(lane))
    if (std::abs(o->distance() - distance) < kSpacing) return false;
  return true;
}

void TrafficManager::recycle() {
  const SceneObject* player = nullptr;
  // The first player that still resolves is the centre for the whole pass.
  for (auto& p : network_->players(engine(), time().physicsStepCount))
    if ((player = p.get())) break;
  if (!player) return;
  const glm::vec3 at = player->position();
  // The ring ends short of recycleDistance so that a car just moved is not at once far enough to
  // be moved again: with 200 m, cars reappear at 180 m at most. The lower bound keeps the ring
  // from turning inside out when recycleDistance is small.
  const float far = std::max(recycleDistance * 0.9f, respawnMinDistance);
  // Lanes with some stretch in the ring round the player where cars may reappear.
  std::vector<int> near;
  for (int l : live_.lanes) {
    const TrafficLane& lane = network_->lane(l);
    // Start, middle and end are a coarse filter only; each random place drawn below is measured
    // again.
    for (float u : {0.0f, 0.5f, 1.0f}) {
      const float d = flatDistance(lane.pointAt(u * lane.length()), at);
      if (d >= respawnMinDistance && d <= far) {
        near.push_back(l);
        break;
      }
    }
  }
  if (near.empty()) return;
  int moved = 0;
  for (auto& ref : live_.cars) {
    TrafficCar* car = ref.get();
    if (!car || flatDistance(car->object().position(), at) <= recycleDistance) continue;
    for (int attempt = 0; attempt < kSpotAttempts; ++attempt) {
      const int lane =
          near[static_cast<std::size_t>(Random::get().range(0, static_cast<int>(near.size())))];
      const float along = kEndMargin + Random::get().range(0.0f, usableLength(lane));
      const float d = flatDistance(network_->lane(lane).pointAt(along), at);
      if (d < respawnMinDistance || d > far || !spotIsFree(lane, along)) continue;
      car->placeOn(lane, along);
      ++live_.recycled;
      break;
    }
    // Counts each far car handled, including one that found no free place, which bounds the work
    // of a pass.
    if (++moved >= kRecyclePerSecond) break;
  }
}

// A player put down on a car (its respawn, a teleport) would sit on it or wedge it underneath:
// such a car, its centre inside a player's box, is taken off and put back on a free stretch of
// lane out of the player's sight.
void TrafficManager::freeCarsCaughtUnderPlayers() {
  constexpr float kUnder = 2.0f;
  std::vector<const BoxCollider*> boxes;
  for (auto& p : network_->players(engine(), time().physicsStepCount))
    if (SceneObject* o = p.get())
      for (BoxCollider* b : o->getAllInChildren<BoxCollider>())
        if (!b->isTrigger) boxes.push_back(b);
  if (boxes.empty()) return;
  auto inside = [&](const glm::vec3& p) {
    // The point is brought into the box's own axes, so the test holds for a turned or tilted
    // vehicle. With a half height of 0.7 m it accepts heights from -2.7 to 0.7 about the box
    // centre.
    for (const BoxCollider* b : boxes) {
      // The box and the room under it down to the road.
      const glm::vec3 local = b->object().inverseTransformPoint(p) - b->center,
                      half = b->size * 0.5f;
      if (std::abs(local.x) <= half.x && std::abs(local.z) <= half.z && local.y <= half.y &&
          local.y >= -half.y - kUnder)
        return true;
    }
    return false;
  };
  for (auto& ref : live_.cars) {
    TrafficCar* car = ref.get();
    // The tested point lies half a metre up from the car's origin, along the car's own up axis.
    if (!car || !car->placed() || !inside(car->object().position() + car->object().up() * 0.5f))
      continue;
    // live_.lanes cannot be empty here, because cars exist only after respawn() has filled it. If
    // every attempt fails, the car stays put and the next update tries again.
    for (int attempt = 0; attempt < kSpotAttempts * 4; ++attempt) {
      const int lane = live_.lanes[static_cast<std::size_t>(
          Random::get().range(0, static_cast<int>(live_.lanes.size())))];
      const float along = kEndMargin + Random::get().range(0.0f, usableLength(lane));
      const glm::vec3 spot = network_->lane(lane).pointAt(along);
      bool seen = false;
      // The place must be far enough from the owner of every player box, not just from the first
      // player.
      for (const BoxCollider* b : boxes)
        seen = seen || flatDistance(spot, b->object().position()) < respawnMinDistance;
      if (seen || !spotIsFree(lane, along)) continue;
      car->placeOn(lane, along);
      ++live_.recycled;
      break;
    }
  }
}

void TrafficManager::describe(Fields& f) {
  f.field("carsPerKm", carsPerKm);
  f.field("lowEndCarsPerKm", lowEndCarsPerKm);
  f.field("lowEnd", lowEnd);
  f.field("maxCars", maxCars);
  f.field("loopShare", loopShare);
  f.field("speedSpread", speedSpread);
  f.field("recycleDistance", recycleDistance);
  f.field("respawnMinDistance", respawnMinDistance);
  f.field("headlights", headlights);
  f.field("carTemplates", carTemplates);
  f.field("carSpawned", carSpawned);
}

void TrafficManager::operations(Operations& ops) {
  ops.add("respawn", &TrafficManager::respawn);
  ops.add("clear", &TrafficManager::clear);
  ops.add("setHeadlights", &TrafficManager::setHeadlights);
}

}  // namespace cb
