#pragma once
// Where the plan's pieces leave room for each other: the driveways and forecourts cut out of the
// raised pavements, the ground kept clear of trees, lamps and buildings around stops, stations,
// gates and the toll plaza. Worked out once from the plan, before anything is built.

#include <glm/glm.hpp>
#include <vector>

#include "game/scenes/city/mesh_builder.hpp"
#include "game/scenes/city_plan.hpp"

namespace game::city {

// An axis-aligned rectangle on the ground (x, z).
struct Rect {
  glm::vec2 min{0}, max{0};

  static Rect around(glm::vec2 centre, glm::vec2 size) {
    return {centre - size * 0.5f, centre + size * 0.5f};
  }
  glm::vec2 size() const { return max - min; }
  glm::vec2 centre() const { return (min + max) * 0.5f; }
  bool overlaps(const Rect& o) const {
    return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
  }
  bool contains(glm::vec2 p) const {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
  }
  Rect grown(float by) const { return {min - glm::vec2(by), max + glm::vec2(by)}; }
};

// `pieces` with `cut` taken out, as up to four rectangles for each piece it crosses.
std::vector<Rect> subtract(const std::vector<Rect>& pieces, const Rect& cut);
// The ground rectangle covered by local x0..x1 (right of the frame), z0..z1 (forward), for frames
// turned by multiples of 90 degrees.
Rect rectIn(const Frame& f, float x0, float x1, float z0, float z1);
// The frame of a kerb place at height y: +z along the traffic, +x towards the pavement.
Frame frameOf(const KerbPlace& p, float y = 0);

struct CityLayout {
  std::vector<Rect> cuts;         // taken out of the raised pavements: driveways, forecourts
  std::vector<Rect> noFurniture;  // no trees or lamps here
  std::vector<Rect> noBuildings;  // lots overlapping these stay empty

  bool furnitureAllowed(glm::vec2 p) const;
  bool lotAllowed(const CityLot& lot) const;
};

CityLayout layoutCity(const CityPlan& plan);

// True where a point lies on a road's surface (between its kerbs, crossings included).
bool onRoad(glm::vec2 p);
// The block cell (column, row) a point belongs to, clamped into the grid.
glm::ivec2 cellOf(glm::vec2 p);
int blockIndex(glm::ivec2 cell);  // index into CityPlan::blocks

// The facilities' own measures, in their kerb frames (see frameOf), shared with the builders.
namespace station {
inline constexpr float kDepth = 18.0f;  // forecourt, from the road's edge inwards
inline constexpr float kHalfLength = 16.0f;
}  // namespace station
namespace gate {
inline constexpr float kHalfWidth = 6.0f;  // of the driveway
}  // namespace gate

}  // namespace game::city
