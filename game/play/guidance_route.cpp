#include "game/play/guidance_route.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/nav/nav_system.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "game/play/bus_lane_router.hpp"

namespace game {

namespace {

// Room left between the nose and where the guidance starts, so none of it shows under the body.
constexpr float kNoseRoom = 1.5f;
// However short a route, this much of it stays drawn after the start is left out.
constexpr float kShortestLeft = 1.0f;
// A target this far from the lanes' end of the route gets a last stretch of its own.
constexpr float kTargetStretch = 1.0f;
constexpr float kStraightTolerance = 0.25f;
// A lane change: a sideways step no longer than this between runs the same way...
constexpr float kLaneStep = 5.0f;
// ...drawn as a slant over up to this many metres on either side of it.
constexpr float kLaneChangeRun = 8.0f;

glm::vec3 flatDirection(glm::vec3 d) {
  d.y = 0;
  float len = glm::length(d);
  return len > 1e-4f ? d / len : glm::vec3(0);
}

float horizontalLength(glm::vec3 d) {
  d.y = 0;
  return glm::length(d);
}

void dropInside(const std::vector<glm::vec3>& p, std::size_t a, std::size_t b, float tolerance,
                std::vector<bool>& keep) {
  if (b <= a + 1) return;
  glm::vec2 from(p[a].x, p[a].z), to(p[b].x, p[b].z), d = to - from;
  float len2 = glm::dot(d, d);
  std::size_t worst = a;
  float worstGap = tolerance;
  for (std::size_t i = a + 1; i < b; ++i) {
    glm::vec2 q(p[i].x, p[i].z);
    float t = len2 > 1e-8f ? std::clamp(glm::dot(q - from, d) / len2, 0.0f, 1.0f) : 0.0f;
    float gap = glm::length(q - (from + d * t));
    if (gap > worstGap) worstGap = gap, worst = i;
  }
  if (worst == a) return;
  keep[worst] = true;
  dropInside(p, a, worst, tolerance, keep);
  dropInside(p, worst, b, tolerance, keep);
}

}  // namespace

GuidanceStart vehicleStart(const cb::SceneObject& vehicle) {
  GuidanceStart s;
  s.position = vehicle.position();
  glm::vec3 f = vehicle.forward();
  f.y = 0;
  if (glm::dot(f, f) < 1e-8f) return s;
  s.forward = glm::normalize(f);
  float nose = 0;
  for (cb::MeshRenderer* r : vehicle.getAllInChildren<cb::MeshRenderer>()) {
    const cb::Bounds& b = r->worldBounds();
    if (b.empty) continue;
    for (int i = 0; i < 8; ++i) {
      glm::vec3 corner((i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y,
                       (i & 4) ? b.max.z : b.min.z);
      nose = std::max(nose, glm::dot(corner - s.position, s.forward));
    }
  }
  if (nose > 0) s.ahead = nose + kNoseRoom;
  return s;
}

std::vector<glm::vec3> trimRouteStart(const std::vector<glm::vec3>& points, float ahead) {
  if (points.size() < 2 || ahead <= 0) return points;
  float total = 0;
  for (std::size_t i = 0; i + 1 < points.size(); ++i)
    total += horizontalLength(points[i + 1] - points[i]);
  float cut = std::min(ahead, std::max(0.0f, total - kShortestLeft));
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    float len = horizontalLength(points[i + 1] - points[i]);
    if (cut < len || i + 2 == points.size()) {
      float t = len > 0 ? std::min(cut / len, 1.0f) : 0.0f;
      std::vector<glm::vec3> out{points[i] + (points[i + 1] - points[i]) * t};
      out.insert(out.end(), points.begin() + static_cast<std::ptrdiff_t>(i) + 1, points.end());
      return out;
    }
    cut -= len;
  }
  return points;
}

std::vector<glm::vec3> easeLaneChanges(const std::vector<glm::vec3>& points) {
  std::vector<glm::vec3> p = points;
  for (std::size_t i = 0; i + 2 < p.size(); ++i) {
    glm::vec3 step = p[i + 1] - p[i];
    float len = horizontalLength(step);
    if (len < 0.1f || len > kLaneStep) continue;
    glm::vec3 out = flatDirection(p[i + 2] - p[i + 1]);
    glm::vec3 in = i > 0 ? flatDirection(p[i] - p[i - 1]) : out;
    if (glm::dot(in, out) < 0.95f || std::abs(glm::dot(flatDirection(step), out)) > 0.3f) continue;
    float back = i > 0 ? std::min(kLaneChangeRun, horizontalLength(p[i] - p[i - 1]) / 2) : 0.0f;
    float on = std::min(kLaneChangeRun, horizontalLength(p[i + 2] - p[i + 1]) / 2);
    p[i] -= in * back;
    p[i + 1] += out * on;
  }
  return p;
}

std::vector<glm::vec3> mergeStraightRuns(const std::vector<glm::vec3>& points, float tolerance) {
  // Repeated points first: they would make zero-length segments.
  std::vector<glm::vec3> p;
  for (const glm::vec3& q : points)
    if (p.empty() || horizontalLength(q - p.back()) > 0.01f) p.push_back(q);
  if (p.size() < 3) return p;
  std::vector<bool> keep(p.size(), false);
  keep.front() = keep.back() = true;
  dropInside(p, 0, p.size() - 1, tolerance, keep);
  std::vector<glm::vec3> out;
  for (std::size_t i = 0; i < p.size(); ++i)
    if (keep[i]) out.push_back(p[i]);
  return out;
}

cb::NavPath guidanceRoute(cb::Engine& engine, const GuidanceStart& from, const glm::vec3& to) {
  cb::NavPath path;
  if (horizontalLength(to - from.position) < from.ahead) {
    // Arrived (the bus stands over the target, parking in a bay): nothing left to show, and no
    // loop round the block for a target a step behind the bus's middle.
    path.corners = {to, to};
    path.status = cb::NavPathStatus::Complete;
    return path;
  }
  if (const cb::LaneRouter* router = BusLaneRouter::of(engine)) {
    cb::LaneRoute lanes = router->route(from.position, from.forward, to, glm::vec3(0));
    if (lanes.found()) {
      path.corners = std::move(lanes.points);
      if (horizontalLength(to - path.corners.back()) > kTargetStretch) path.corners.push_back(to);
      path.status = cb::NavPathStatus::Complete;
    }
  }
  if (!path.found()) {
    if (auto* nav = engine.system<cb::NavSystem>())
      path = nav->findPath(from.position, to, cb::NavKind::Drivable, cb::kNavAllAreas);
    if (!path.found()) return path;
  }
  path.corners = mergeStraightRuns(trimRouteStart(easeLaneChanges(path.corners), from.ahead),
                                   kStraightTolerance);
  return path;
}

}  // namespace game
