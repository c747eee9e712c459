#pragma once
// What stands on the path in front of a vehicle: the path is given as straight pieces, and along
// each piece three rays are cast at bumper height, one down its middle and one along each side.
// The nearest hit that counts, on the first piece that has one, ends the look-ahead; pieces
// further on are not looked at. Traffic cars and the autopilot both see the road this way.

#include <array>
#include <functional>
#include <glm/glm.hpp>
#include <optional>
#include <span>

#include "engine/physics/collider_bounds.hpp"
#include "engine/physics/physics_layers.hpp"
#include "engine/physics/raycast_hit.hpp"

namespace cb {

class PhysicsSystem;

struct PathRays {
  // Metres to the right of each piece, in the order the rays are cast: of hits at the very
  // same distance the first one cast wins.
  std::array<float, 3> offsets{};
  // Added to each piece's start to make the rays' origins (their height over the road).
  glm::vec3 lift{0.0f};
  LayerMask mask = kDefaultRaycastLayers;
  // When given, every collider a hit of which may count lies within one of these boxes: a ray
  // that passes them all is not cast, since what it meets first could not count.
  std::span<const ColliderBounds> countsWithin;
  bool onlyWithin = false;
};

struct PathHit {
  RaycastHit hit;
  float along = 0;            // metres along the pieces from the first one's start to the hit
  glm::vec3 direction{0.0f};  // of the piece the hit is on, unit length
};

// Which hits count (the road itself, or the vehicle's own body, do not); it is asked only about
// a hit nearer than the best one so far. A ray meets only its first collider, so one turned down
// still hides what stands behind it from that ray.
using PathHitFilter = std::function<bool(const RaycastHit&)>;

std::optional<PathHit> castAlongPath(PhysicsSystem& physics, std::span<const glm::vec3> pieces,
                                     const PathRays& rays, const PathHitFilter& counts);

}  // namespace cb
