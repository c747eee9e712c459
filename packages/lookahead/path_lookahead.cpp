#include "packages/lookahead/path_lookahead.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/physics/physics_system.hpp"

namespace cb {

namespace {
// Pieces shorter than this are stepped over; their length does not count.
constexpr float kShortestPiece = 1e-3f;
// A piece running (almost) straight up has no side of its own: the side rays go along x.
constexpr float kLevelLength = 1e-3f;
// Boxes are grown by this before a ray is tested against them, for the rounding of both.
constexpr float kBoxSlack = 0.05f;

// Whether the segment from `o` along unit `n` for `len` metres touches the box.
bool segmentTouches(const glm::vec3& o, const glm::vec3& n, float len, const ColliderBounds& b) {
  float lo = 0, hi = len;
  for (int k = 0; k < 3; ++k) {
    const float min = b.min[k] - kBoxSlack, max = b.max[k] + kBoxSlack;
    if (std::abs(n[k]) < 1e-9f) {
      if (o[k] < min || o[k] > max) return false;
      continue;
    }
    float t0 = (min - o[k]) / n[k], t1 = (max - o[k]) / n[k];
    if (t0 > t1) std::swap(t0, t1);
    lo = std::max(lo, t0);
    hi = std::min(hi, t1);
    if (lo > hi) return false;
  }
  return true;
}

bool mayCount(const PathRays& rays, const glm::vec3& o, const glm::vec3& n, float len) {
  if (!rays.onlyWithin) return true;
  for (const ColliderBounds& b : rays.countsWithin)
    if (segmentTouches(o, n, len, b)) return true;
  return false;
}

}  // namespace

std::optional<PathHit> castAlongPath(PhysicsSystem& physics, std::span<const glm::vec3> pieces,
                                     const PathRays& rays, const PathHitFilter& counts) {
  float travelled = 0;
  for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
    const glm::vec3 dir = pieces[i + 1] - pieces[i];
    const float len = glm::length(dir);
    if (len < kShortestPiece) continue;
    const glm::vec3 n = dir / len;
    const glm::vec3 right = glm::length(glm::vec2(n.x, n.z)) > kLevelLength
                                ? glm::normalize(glm::vec3(n.z, 0.0f, -n.x))
                                : glm::vec3(1, 0, 0);
    std::optional<RaycastHit> best;
    float nearest = std::numeric_limits<float>::infinity();
    for (float offset : rays.offsets) {
      const glm::vec3 origin = pieces[i] + rays.lift + right * offset;
      if (!mayCount(rays, origin, n, len)) continue;
      auto hit = physics.raycast(origin, n, len, rays.mask);
      if (!hit || !hit->collider || hit->distance >= nearest || !counts(*hit)) continue;
      nearest = hit->distance;
      best = hit;
    }
    if (best) return PathHit{*best, travelled + nearest, n};
    travelled += len;
  }
  return std::nullopt;
}

}  // namespace cb
