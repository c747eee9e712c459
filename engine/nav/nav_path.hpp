#pragma once
// What a path query gives back, and the area ids and masks that queries filter on.

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace cb {

// Area ids live in 1..15 so that each has one bit of a 16-bit mask. Area 0 is solid: its
// triangles block what lies under them and are never walked on.
using NavArea = std::uint8_t;
inline constexpr NavArea kNavAreaNone = 0;
inline constexpr NavArea kNavAreaDefault = 1;
inline constexpr NavArea kNavAreaMax = 15;

using NavAreaMask = std::uint16_t;
inline constexpr NavAreaMask kNavAllAreas = 0xFFFF;
constexpr NavAreaMask navAreaBit(NavArea area) {
  return static_cast<NavAreaMask>(1u << (area & 15u));
}

// Which of the scene's two meshes a query or an agent uses.
enum class NavKind : std::uint8_t { Drivable, Walkable };

enum class NavPathStatus : std::uint8_t {
  Complete,  // the corners reach the point of the mesh nearest the target
  Partial,   // the target is off the mesh or cut off: the corners end as near to it as the mesh
             // allows
  Failed,    // no mesh, or no polygon near the start point
};

struct NavPath {
  // From the start snapped onto the mesh to the end snapped onto the mesh; empty when Failed.
  std::vector<glm::vec3> corners;
  NavPathStatus status = NavPathStatus::Failed;

  // Complete and Partial paths both lead somewhere worth going.
  bool found() const { return status != NavPathStatus::Failed; }
  float length() const {
    float total = 0;
    for (std::size_t i = 1; i < corners.size(); ++i)
      total += glm::distance(corners[i - 1], corners[i]);
    return total;
  }
};

struct NavRaycastHit {
  bool hit = false;          // an edge of the mesh stops the ray before its end
  float fraction = 1;        // of the way from start to end where it stops
  glm::vec3 position{0.0f};  // where it stops (the end when nothing is hit)
  glm::vec3 normal{0.0f};    // of the edge that was hit
};

}  // namespace cb
