// Giving way in a crossing: the autopilot does not drive into a crossing while a traffic car is
// going through it, or holds its way through it, on a line that comes near the vehicle's own
// path there. Once any part of the bus is in the crossing the traffic cars give way to it
// instead, so the wait is only ever for the cars already committed. A long vehicle that swings
// wide through a turn also waits for the cars coming along the lanes it swings over.

#include <algorithm>
#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/scene_object.hpp"
#include "packages/autopilot/autopilot.hpp"
#include "packages/traffic/traffic_car.hpp"
#include "packages/traffic/traffic_manager.hpp"
#include "packages/vehicle/vehicle_controller.hpp"

namespace cb {

namespace {

// The path and the cars' lines are compared at points this far apart.
constexpr float kStep = 1.0f;
// A crossing reaches this far beyond the ends of its connectors: the body of a car on one.
constexpr float kBoxMargin = 2.0f;
// Kept between the vehicle's side and a car's side, and between the front bumper and the
// crossing when waiting.
constexpr float kSideClearance = 0.8f;
constexpr float kWaitGap = 1.5f;
// Crossings further than this beyond the reach of the look-ahead are not looked at.
constexpr float kNodeReach = 30.0f;
// A car slower than this, waiting for the vehicle itself, is left to the standoff rules.
constexpr float kStanding = 0.3f;
// A vehicle that cannot keep to its lane through a turn (of more than about 60 degrees) swings
// out over the lanes coming the other way on the road it turns into: it turns only with no car
// coming along them nearer than this to the crossing.
constexpr float kSwingTurn = 0.5f;  // cosine
constexpr float kOncoming = 0.7f;   // cosine
constexpr float kSwingReach = 50.0f;
constexpr float kComing = 1.0f;  // m/s

bool inBox(const TrafficNetwork::Box& box, const glm::vec3& p) {
  return p.x > box.min.x - kBoxMargin && p.x < box.max.x + kBoxMargin &&
         p.z > box.min.y - kBoxMargin && p.z < box.max.y + kBoxMargin;
}

// Whether the car's way through the connector, from where its tail is now, passes within
// `clearance` of any of `path`.
bool crosses(const TrafficLane& connector, const TrafficCar& car, bool onIt,
             const std::vector<glm::vec3>& path, float clearance) {
  const float from = onIt ? std::max(0.0f, car.distance() - car.halfLength()) : 0.0f;
  const float end = connector.length() + car.halfLength();
  for (float s = from; s <= end; s += kStep) {
    glm::vec3 q = connector.pointAt(std::min(s, connector.length()));
    if (s > connector.length())
      q += connector.directionAt(connector.length()) * (s - connector.length());
    for (const glm::vec3& p : path) {
      const float dx = p.x - q.x, dz = p.z - q.z;
      if (dx * dx + dz * dz < clearance * clearance) return true;
    }
  }
  return false;
}

}  // namespace

bool Autopilot::oncomingOnSwing(const TrafficNetwork& net, int node, const glm::vec3& in,
                                const glm::vec3& out) const {
  if (glm::dot(in, out) > kSwingTurn) return false;
  for (int lane : run_.arrivals[static_cast<std::size_t>(node)]) {
    const TrafficLane& l = net.lane(lane);
    if (glm::dot(l.directionAt(l.length()), out) > -kOncoming) continue;
    // Where lights stop them, a car standing in the queue waits for its green: the bus's own
    // green is the time to turn, so only cars still coming count. Without lights a car standing
    // at the crossing because it gives way (to the bus, often, whose body is already over the
    // crossing's edge), or queued behind one, is not coming either: waiting for it would wait
    // for ever.
    const bool lights = net.signal(node) != nullptr;
    for (const TrafficCar* car : net.carsOn(lane)) {
      if (l.length() - car->distance() >= kSwingReach) continue;
      const bool givesWay = car->speed() <= kComing && car->hold() != TrafficHold::Free;
      if (lights ? car->speed() > kComing : !givesWay) return true;
    }
  }
  return false;
}

void Autopilot::refreshNetwork() {
  auto* traffic = engine().findObjectOfType<TrafficManager>();
  TrafficNetworkPtr network = traffic ? traffic->network() : nullptr;
  if (network == run_.network) return;
  run_.network = network;
  run_.connectors.clear();
  run_.arrivals.clear();
  if (!network || !network->finalised()) return;
  const auto nodes = static_cast<std::size_t>(network->nodeCount());
  run_.connectors.resize(nodes);
  run_.arrivals.resize(nodes);
  for (int i = 0; i < network->laneCount(); ++i) {
    const TrafficLane& lane = network->lane(i);
    if (lane.junction >= 0 && lane.junction < network->nodeCount())
      run_.connectors[static_cast<std::size_t>(lane.junction)].push_back(i);
    if (lane.junction >= 0) continue;
    for (int n : lane.next) {
      const int node = network->validLane(n) ? network->lane(n).junction : -1;
      auto& into = run_.arrivals[static_cast<std::size_t>(std::max(node, 0))];
      if (node >= 0 && std::find(into.begin(), into.end(), i) == into.end()) into.push_back(i);
    }
  }
}

float Autopilot::crossingLimit(const VehicleController& v, float speed, float horizon) {
  const TrafficNetwork* net = run_.network.get();
  const DrivePath& path = run_.path;
  if (!net || path.empty() || run_.connectors.empty()) return INFINITY;
  const glm::vec3 pos = v.object().position();
  const float front = run_.progress + halfLength;
  const float end = std::min(path.length(), front + horizon);
  const float hardBraking = comfortableBraking * 1.5f;
  float best = INFINITY;
  for (int node = 0; node < net->nodeCount(); ++node) {
    const TrafficNetwork::Box& box = net->junctionBox(node);
    const auto& connectors = run_.connectors[static_cast<std::size_t>(node)];
    if (box.empty || connectors.empty()) continue;
    const glm::vec2 mid = (box.min + box.max) * 0.5f;
    if (glm::length(mid - glm::vec2(pos.x, pos.z)) > horizon + halfLength + kNodeReach) continue;
    // The stretch of the path inside the crossing, from where it first enters it.
    float enter = -1;
    std::vector<glm::vec3> inside;
    for (float s = run_.progress; s <= end; s += kStep) {
      const glm::vec3 p = path.pointAt(s);
      if (inBox(box, p)) {
        if (enter < 0) enter = s;
        inside.push_back(p);
      } else if (enter >= 0) {
        break;
      }
    }
    // Already in it, the bus goes on through: the cars wait for it now.
    if (enter < 0 || enter <= front) continue;
    const float gap = enter - front;
    if (speed * speed / (2.0f * hardBraking) > gap) continue;  // too late to stop short of it
    bool wait = false;
    for (int c : connectors) {
      const TrafficLane& connector = net->lane(c);
      auto conflicts = [&](const TrafficCar* car) {
        if (!car || (car->hold() == TrafficHold::Player && car->speed() < kStanding)) return false;
        const float clearance = halfWidth + car->width * 0.5f + kSideClearance;
        return crosses(connector, *car, car->lane() == c, inside, clearance);
      };
      for (const TrafficCar* car : net->carsOn(c)) wait = wait || conflicts(car);
      for (const TrafficCar* car : net->claimants(c))
        wait = wait || (car->lane() != c && conflicts(car));
      if (wait) break;
    }
    if (!wait && run_.swingsWide)
      wait = oncomingOnSwing(*net, node, path.directionAt(enter),
                             path.directionAt(enter + kStep * static_cast<float>(inside.size())));
    if (wait) {
      const float room = gap - kWaitGap;
      best = std::min(best, room > 0 ? std::sqrt(2.0f * comfortableBraking * room) : 0.0f);
    }
  }
  return best;
}

}  // namespace cb
