/*
 * Holds the lanes and nodes of a road network, and the record of which car is on or has claimed
 * each lane. Lanes, nodes and connections are added first; finalise() then repairs bad references,
 * prepares the geometry and works out which connectors conflict. Until it has run, enter(),
 * leave() and the claim calls do nothing. From then on cars register on lanes, and tryClaim() uses
 * the conflict lists to keep crossing paths apart. Lane and node numbers are positions in the
 * vectors.
 */
#include "packages/traffic/traffic_network.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "packages/traffic/signal_group.hpp"

namespace cb {

namespace {

// Connectors whose lines come closer than this carry cars that would touch: cars are under 2 m
// wide, lanes side by side are 3.5 m apart.
constexpr float kConflictDistance = 2.5f;
constexpr float kConflictSampling = 1.0f;
// Physics steps between look-ups of the player (25 steps of 0.02 s).
constexpr std::int64_t kPlayerLookupSteps = 25;

// Needs prepare() to have run. The end is added separately because the steps seldom land on it: a
// 3.4 m lane is sampled at 0, 1, 2, 3 and 3.4.
std::vector<glm::vec3> samples(const TrafficLane& lane) {
  std::vector<glm::vec3> out;
  for (float d = 0; d < lane.length(); d += kConflictSampling) out.push_back(lane.pointAt(d));
  out.push_back(lane.pointAt(lane.length()));
  return out;
}

}  // namespace

int TrafficNetwork::addNode(const glm::vec3& position, std::string name) {
  nodes_.push_back({std::move(name), position});
  // Grows together with nodes_, so each valid node number also has a signal slot.
  signals_.emplace_back();
  return nodeCount() - 1;
}

int TrafficNetwork::addLane(TrafficLane lane) {
  lanes_.push_back(std::move(lane));
  return laneCount() - 1;
}

// The target may be a lane not added yet; finalise() drops it if it is still missing then.
void TrafficNetwork::connect(int from, int to, float weight) {
  if (!validLane(from)) {
    logWarning("TrafficNetwork: connect from missing lane " + std::to_string(from));
    return;
  }
  TrafficLane& l = lanes_[static_cast<std::size_t>(from)];
  // Links without a weight get 1 first, so the new weight lands beside its own lane: two
  // unweighted links plus one of weight 3 give 1, 1, 3.
  if (l.nextWeights.size() < l.next.size()) l.nextWeights.resize(l.next.size(), 1.0f);
  l.next.push_back(to);
  l.nextWeights.push_back(weight);
}

void TrafficNetwork::finalise() {
  for (std::size_t i = 0; i < lanes_.size(); ++i) {
    TrafficLane& l = lanes_[i];
    const std::string who =
        "TrafficNetwork: lane " + std::to_string(i) + (l.name.empty() ? "" : " (" + l.name + ")");
    if (l.points.size() < 2) logWarning(who + " has fewer than two points");
    if (l.nextWeights.size() != l.next.size()) l.nextWeights.assign(l.next.size(), 1.0f);
    // Goes backwards so that an erase shifts only entries already checked. Link and weight are
    // erased together to keep the two lists in step.
    for (std::size_t k = l.next.size(); k-- > 0;) {
      if (!validLane(l.next[k])) {
        logWarning(who + " leads into missing lane " + std::to_string(l.next[k]));
        l.next.erase(l.next.begin() + static_cast<std::ptrdiff_t>(k));
        l.nextWeights.erase(l.nextWeights.begin() + static_cast<std::ptrdiff_t>(k));
      }
    }
    if (l.junction >= nodeCount()) {
      logWarning(who + " crosses missing node " + std::to_string(l.junction));
      l.junction = -1;
    }
    for (auto& stop : l.stops)
      if (stop.node >= nodeCount()) {
        logWarning(who + " has a stop line of missing node " + std::to_string(stop.node));
        stop.node = -1;
      }
    l.prepare();
    std::sort(l.stops.begin(), l.stops.end(),
              [](const LaneStop& a, const LaneStop& b) { return a.distance < b.distance; });
    if (!l.loop && l.next.empty()) logWarning(who + " leads nowhere; cars stop at its end");
  }
  lengths_.clear();
  for (const TrafficLane& l : lanes_) lengths_.push_back(l.length());
  // Finalising again starts with empty lists: cars registered or holding claims before it are
  // forgotten.
  cars_.assign(lanes_.size(), {});
  claims_.assign(lanes_.size(), {});
  computeConflicts();
  junctionBoxes_.assign(nodes_.size(), {});
  for (const TrafficLane& l : lanes_) {
    if (l.junction < 0) continue;
    // A flat x/z box round the points of the node's connectors. A node without connectors keeps
    // its box marked empty.
    Box& box = junctionBoxes_[static_cast<std::size_t>(l.junction)];
    for (const glm::vec3& p : l.points) {
      const glm::vec2 q{p.x, p.z};
      box.min = box.empty ? q : glm::min(box.min, q);
      box.max = box.empty ? q : glm::max(box.max, q);
      box.empty = false;
    }
  }
  finalised_ = true;
}

// Each pair at the same node is tested once and recorded on both sides, so conflicts are mutual. A
// connector is never in its own list.
void TrafficNetwork::computeConflicts() {
  conflicts_.assign(lanes_.size(), {});
  std::vector<std::vector<glm::vec3>> pts(lanes_.size());
  for (std::size_t i = 0; i < lanes_.size(); ++i)
    if (lanes_[i].junction >= 0) pts[i] = samples(lanes_[i]);
  // Two connectors into the same lane conflict even if their samples stay apart, as their cars
  // would merge there.
  auto sharesExit = [](const TrafficLane& a, const TrafficLane& b) {
    for (int x : a.next)
      if (std::find(b.next.begin(), b.next.end(), x) != b.next.end()) return true;
    return false;
  };
  auto near = [](const std::vector<glm::vec3>& a, const std::vector<glm::vec3>& b) {
    const float limit = kConflictDistance * kConflictDistance;
    for (auto& p : a)
      for (auto& q : b) {
        // Height counts here, so connectors passing well above one another do not conflict.
        // Squared lengths are compared to spare a root.
        glm::vec3 d = p - q;
        if (glm::dot(d, d) < limit) return true;
      }
    return false;
  };
  for (std::size_t i = 0; i < lanes_.size(); ++i) {
    if (lanes_[i].junction < 0) continue;
    for (std::size_t j = i + 1; j < lanes_.size(); ++j) {
      if (lanes_[j].junction != lanes_[i].junction) continue;
      if (sharesExit(lanes_[i], lanes_[j]) || near(pts[i], pts[j])) {
        conflicts_[i].push_back(static_cast<int>(j));
        conflicts_[j].push_back(static_cast<int>(i));
      }
    }
  }
}

float TrafficNetwork::drivingLength() const {
  float total = 0;
  for (auto& l : lanes_)
    if (l.junction < 0) total += l.length();
  return total;
}

// Follows the given turn from crossing to crossing until it is back at the start. A block of four
// lanes gives eight entries, lanes and connectors in turn, without the start repeated. The result
// is empty if the way breaks off or maxLanes is reached; that limit also ends a walk caught in a
// circle that misses the start.
std::vector<int> TrafficNetwork::turnLoop(int start, TurnKind turn, int maxLanes) const {
  if (!validLane(start) || lane(start).junction >= 0) return {};
  std::vector<int> route{start};
  int cur = start;
  while (static_cast<int>(route.size()) < maxLanes) {
    const TrafficLane& l = lane(cur);
    int pick = -1;
    for (int n : l.next)
      if (lane(n).turn == turn) pick = n;
    // A plain chain of lanes (no crossing) is followed as it goes.
    if (pick < 0 && l.next.size() == 1 && lane(l.next[0]).junction < 0) pick = l.next[0];
    if (pick < 0) return {};
    if (pick == start) return route;
    if (lane(pick).junction >= 0) {
      if (lane(pick).next.empty()) return {};
      route.push_back(pick);
      pick = lane(pick).next.front();
      if (pick == start) return route;
    }
    route.push_back(pick);
    cur = pick;
  }
  return {};
}

void TrafficNetwork::setSignal(int node, SignalGroup* group) {
  if (node < 0 || node >= nodeCount()) {
    logWarning("TrafficNetwork: no node " + std::to_string(node) + " to put a signal on");
    return;
  }
  signals_[static_cast<std::size_t>(node)] = group;
}

SignalGroup* TrafficNetwork::signal(int node) const {
  if (node < 0 || node >= nodeCount()) return nullptr;
  return signals_[static_cast<std::size_t>(node)].get();
}

// Entering twice has no further effect. The list holds plain pointers, so a car must leave()
// before it is destroyed.
void TrafficNetwork::enter(int lane, TrafficCar& car) {
  if (!validLane(lane) || !finalised_) return;
  auto& list = cars_[static_cast<std::size_t>(lane)];
  if (std::find(list.begin(), list.end(), &car) == list.end()) list.push_back(&car);
}

void TrafficNetwork::leave(int lane, TrafficCar& car) {
  if (!validLane(lane) || !finalised_) return;
  std::erase(cars_[static_cast<std::size_t>(lane)], &car);
}

// Refuses if another car holds a conflicting connector. Holders of this same connector do not
// block, so cars can follow each other through, and a car's own claims never stand in its way.
bool TrafficNetwork::tryClaim(int connector, TrafficCar& car) {
  if (!validLane(connector) || !finalised_) return false;
  for (int other : conflicts(connector))
    for (TrafficCar* holder : claims_[static_cast<std::size_t>(other)])
      if (holder != &car) return false;
  forceClaim(connector, car);
  return true;
}

// Records the claim without looking at conflicts, so two conflicting connectors can both be held
// after it.
void TrafficNetwork::forceClaim(int connector, TrafficCar& car) {
  if (!validLane(connector) || !finalised_) return;
  auto& list = claims_[static_cast<std::size_t>(connector)];
  if (std::find(list.begin(), list.end(), &car) == list.end()) list.push_back(&car);
}

void TrafficNetwork::release(int connector, TrafficCar& car) {
  if (!validLane(connector) || !finalised_) return;
  std::erase(claims_[static_cast<std::size_t>(connector)], &car);
}

const std::vector<Ref<SceneObject>>& TrafficNetwork::players(const Engine& engine,
                                                             std::int64_t physicsStep) {
  // The look-up is reused for 25 steps: one made at step 100 is renewed at 125. A step count lower
  // than the stored one means the counter went back, and that renews it too. Callers get the
  // cached list itself, which the next renewal refills.
  if (physicsStep - playersLookedUp_ >= kPlayerLookupSteps || physicsStep < playersLookedUp_) {
    playersLookedUp_ = physicsStep;
    players_.clear();
    for (SceneObject* o : engine.findAllWithTag(playerTag)) players_.emplace_back(o);
  }
  return players_;
}

}  // namespace cb
