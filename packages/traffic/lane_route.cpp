#include "packages/traffic/lane_route.hpp"

#include <algorithm>
#include <functional>
#include <limits>
#include <queue>

namespace cb {

namespace {

struct Place {
  int lane = -1;
  float distance = 0;  // along the lane
  float gap = std::numeric_limits<float>::infinity();
};

// The nearest point of a lane between junctions running roughly the way `forward` points.
Place nearestLane(const TrafficNetwork& net, const glm::vec3& p, const glm::vec3& forward,
                  const LaneRouteOptions& o, bool connectors, const std::vector<bool>& banned) {
  Place best;
  glm::vec3 f = forward;
  f.y = 0;
  const bool directed = glm::dot(f, f) > 1e-6f;
  if (directed) f = glm::normalize(f);
  for (int i = 0; i < net.laneCount(); ++i) {
    const TrafficLane& lane = net.lane(i);
    if ((lane.junction >= 0 && !connectors) || lane.points.size() < 2 ||
        banned[static_cast<std::size_t>(i)])
      continue;
    for (int k = 0; k + 1 < static_cast<int>(lane.points.size()); ++k) {
      glm::vec3 a = lane.points[static_cast<std::size_t>(k)],
                b = lane.points[static_cast<std::size_t>(k) + 1];
      glm::vec3 ab = b - a;
      ab.y = 0;
      float len2 = glm::dot(ab, ab);
      if (len2 < 1e-6f) continue;
      glm::vec3 ap = p - a;
      ap.y = 0;
      float t = std::clamp(glm::dot(ap, ab) / len2, 0.0f, 1.0f);
      glm::vec3 q = ap - ab * t;
      float gap = std::sqrt(glm::dot(q, q));
      if (directed && glm::dot(ab / std::sqrt(len2), f) < o.minHeadingDot) continue;
      if (gap < best.gap) best = {i, lane.distanceOf(k) + t * std::sqrt(len2), gap};
    }
  }
  if (best.gap > o.maxStartDistance) best.lane = -1;
  return best;
}

// Lanes between the same crossings running the same way beside one another.
std::vector<std::vector<int>> sideBySide(const TrafficNetwork& net) {
  std::vector<std::vector<int>> out(static_cast<std::size_t>(net.laneCount()));
  for (int i = 0; i < net.laneCount(); ++i) {
    const TrafficLane& a = net.lane(i);
    if (a.junction >= 0 || a.points.size() < 2 || a.length() < 1) continue;
    glm::vec3 da = glm::normalize(a.points.back() - a.points.front());
    for (int j = 0; j < net.laneCount(); ++j) {
      const TrafficLane& b = net.lane(j);
      if (j == i || b.junction >= 0 || b.points.size() < 2 || b.length() < 1) continue;
      glm::vec3 db = glm::normalize(b.points.back() - b.points.front());
      if (glm::dot(da, db) < 0.99f) continue;
      glm::vec3 off = b.points.front() - a.points.front();
      float along = glm::dot(off, da);
      float across = glm::length(off - da * along);
      if (std::abs(along) < 2.0f && across > 0.5f && across < 4.5f)
        out[static_cast<std::size_t>(i)].push_back(j);
    }
  }
  return out;
}

// The stretch of the new lane a lane change takes to drift across.
constexpr float kLaneChangeRun = 20.0f;

void appendLane(LaneRoute& r, const TrafficLane& lane, int index, float from, float to) {
  if (to <= from) return;
  auto add = [&](const glm::vec3& p) {
    if (!r.points.empty() && glm::distance(r.points.back(), p) < 0.05f) return;
    r.points.push_back(p);
  };
  add(lane.pointAt(from));
  for (int k = 0; k < static_cast<int>(lane.points.size()); ++k) {
    float d = lane.distanceOf(k);
    if (d > from && d < to) add(lane.points[static_cast<std::size_t>(k)]);
  }
  add(lane.pointAt(to));
  r.lanes.push_back(index);
}

}  // namespace

float LaneRoute::length() const {
  float total = 0;
  for (std::size_t i = 1; i < points.size(); ++i) total += glm::distance(points[i - 1], points[i]);
  return total;
}

namespace {

// Lanes that pass near any of the points.
std::vector<bool> lanesNear(const TrafficNetwork& net, const std::vector<glm::vec3>& points,
                            float radius) {
  std::vector<bool> near(static_cast<std::size_t>(net.laneCount()), false);
  if (points.empty()) return near;
  for (int i = 0; i < net.laneCount(); ++i) {
    const TrafficLane& lane = net.lane(i);
    for (const glm::vec3& p : points) {
      for (float d = 0; d <= lane.length() && !near[static_cast<std::size_t>(i)]; d += 0.5f) {
        glm::vec3 q = lane.pointAt(d) - p;
        q.y = 0;
        if (glm::dot(q, q) < radius * radius) near[static_cast<std::size_t>(i)] = true;
      }
    }
  }
  return near;
}

LaneRoute routeOver(const TrafficNetwork& net, const std::vector<std::vector<int>>& beside,
                    const glm::vec3& from, const glm::vec3& forward, const glm::vec3& to,
                    const glm::vec3& targetForward, const LaneRouteOptions& o,
                    const std::vector<glm::vec3>& avoid) {
  LaneRoute route;
  if (!net.finalised() || beside.size() != static_cast<std::size_t>(net.laneCount())) return route;
  const std::vector<bool> banned = lanesNear(net, avoid, o.avoidRadius);
  // A vehicle may be part way through a crossing; what it drives to lies on a road.
  const Place start = nearestLane(net, from, forward, o, true, banned);
  const Place goal =
      nearestLane(net, to, targetForward, o, false, std::vector<bool>(banned.size(), false));
  if (start.lane < 0 || goal.lane < 0) return route;
  const int n = net.laneCount();

  // Nodes: 0..n-1 "at the start of lane i"; n is the start place. A lane change is taken as
  // driving the other lane instead, from the same distance on.
  constexpr float kInf = std::numeric_limits<float>::infinity();
  std::vector<float> cost(static_cast<std::size_t>(n) + 1, kInf);
  struct Via {
    int prev = -2;
    int lane = -1;   // the lane driven to get here
    float from = 0;  // from this distance of it
  };
  std::vector<Via> via(static_cast<std::size_t>(n) + 1);
  using Item = std::pair<float, int>;
  std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
  cost[static_cast<std::size_t>(n)] = 0;
  open.push({0, n});

  float bestGoal = kInf;
  int goalNode = -1, goalLane = -1;
  float goalFrom = 0;

  auto relax = [&](int node, float c, int prev, int lane, float fromDist) {
    if (banned[static_cast<std::size_t>(node)]) return;
    if (c < cost[static_cast<std::size_t>(node)]) {
      cost[static_cast<std::size_t>(node)] = c;
      via[static_cast<std::size_t>(node)] = {prev, lane, fromDist};
      open.push({c, node});
    }
  };
  // From node `at` (cost c), driving lane `l` from distance d: reach its end, or the goal on it.
  auto drive = [&](int at, float c, int l, float d) {
    const TrafficLane& lane = net.lane(l);
    if (l == goal.lane && goal.distance >= d && c + goal.distance - d < bestGoal) {
      bestGoal = c + goal.distance - d;
      goalNode = at, goalLane = l, goalFrom = d;
    }
    for (int next : lane.next) {
      const float turn = net.lane(next).turn == TurnKind::Left ? o.leftTurnCost : 0.0f;
      relax(next, c + lane.length() - d + turn, at, l, d);
    }
  };

  while (!open.empty()) {
    auto [c, node] = open.top();
    open.pop();
    if (c > cost[static_cast<std::size_t>(node)] || c >= bestGoal) continue;
    const int lane = node == n ? start.lane : node;
    const float d = node == n ? start.distance : 0.0f;
    drive(node, c, lane, d);
    for (int other : beside[static_cast<std::size_t>(lane)])
      if (!banned[static_cast<std::size_t>(other)]) drive(node, c + o.laneChangeCost, other, d);
  }
  if (goalNode < 0) return route;

  // Walk back: each step names the lane driven and where on it driving began.
  struct Leg {
    int lane;
    float from, to;
  };
  std::vector<Leg> legs{{goalLane, goalFrom, goal.distance}};
  for (int node = goalNode; node != n;) {
    const Via& v = via[static_cast<std::size_t>(node)];
    legs.push_back({v.lane, v.from, net.lane(v.lane).length()});
    node = v.prev;
  }
  std::reverse(legs.begin(), legs.end());
  int previous = start.lane;
  for (std::size_t k = 0; k < legs.size(); ++k) {
    Leg leg = legs[k];
    const TrafficLane& lane = net.lane(leg.lane);
    // A lane change drifts across over a stretch of the new lane rather than stepping sideways
    // where it is decided (a long vehicle stepping across swings its nose over the lane beyond).
    const std::vector<int>& onward = net.lane(previous).next;
    const bool change = k == 0 ? leg.lane != start.lane
                               : std::find(onward.begin(), onward.end(), leg.lane) == onward.end();
    if (change) {
      if (route.points.empty()) route.points.push_back(net.lane(start.lane).pointAt(start.distance));
      leg.from += std::min(kLaneChangeRun, 0.5f * (leg.to - leg.from));
    }
    previous = leg.lane;
    const float before = route.length();
    const float startHere =
        route.points.empty() ? 0.0f : glm::distance(route.points.back(), lane.pointAt(leg.from));
    appendLane(route, lane, leg.lane, leg.from, leg.to);
    for (const LaneStop& s : lane.stops)
      if (s.distance >= leg.from && s.distance <= leg.to)
        route.stops.push_back({lane.pointAt(s.distance), before + startHere + s.distance - leg.from,
                               s.node, s.approach});
  }
  return route;
}

}  // namespace

LaneRouter::LaneRouter(TrafficNetworkPtr network, LaneRouteOptions options)
    : network_(std::move(network)), options_(options) {
  if (network_ && network_->finalised()) beside_ = sideBySide(*network_);
}

LaneRoute LaneRouter::route(const glm::vec3& from, const glm::vec3& forward, const glm::vec3& to,
                            const glm::vec3& targetForward,
                            const std::vector<glm::vec3>& avoid) const {
  if (!network_) return {};
  return routeOver(*network_, beside_, from, forward, to, targetForward, options_, avoid);
}

LaneRoute findLaneRoute(const TrafficNetwork& net, const glm::vec3& from, const glm::vec3& forward,
                        const glm::vec3& to, const glm::vec3& targetForward,
                        const LaneRouteOptions& o) {
  if (!net.finalised()) return {};
  return routeOver(net, sideBySide(net), from, forward, to, targetForward, o, {});
}

}  // namespace cb
