#include "packages/lookahead/path_lookahead.hpp"

#include <cmath>
#include <limits>

#include "engine/physics/physics_system.hpp"

namespace cb {

namespace {
// Pieces shorter than this are stepped over; their length does not count.
constexpr float kShortestPiece = 1e-3f;
// A piece running (almost) straight up has no side of its own: the side rays go along x.
constexpr float kLevelLength = 1e-3f;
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
      auto hit = physics.raycast(pieces[i] + rays.lift + right * offset, n, len, rays.mask);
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
