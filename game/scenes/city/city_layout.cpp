/*
 * Turns the plan's kerb places into ground rectangles and answers placement questions about them.
 * layoutCity carries stops, stations and gates through frameOf and rectIn into the three lists of
 * a CityLayout. furnitureAllowed and lotAllowed then test against those lists, so layoutCity has
 * to run first: with empty lists only the road itself is refused. onRoad, cellOf and blockIndex
 * need just the CityPlan constants. In every Rect and ground point, y holds world z.
 */
#include "game/scenes/city/city_layout.hpp"

#include <algorithm>
#include <cmath>

#include "game/scenes/city/city_style.hpp"

namespace game::city {

namespace {
constexpr float kRoadEdge = CityPlan::kLaneWidth / 2;  // from the kerb lane's centre
constexpr float kPavementEdge = kRoadEdge + CityPlan::kPavementWidth;
}  // namespace

std::vector<Rect> subtract(const std::vector<Rect>& pieces, const Rect& cut) {
  std::vector<Rect> out;
  for (const Rect& r : pieces) {
    if (!r.overlaps(cut)) {
      out.push_back(r);
      continue;
    }
    // Strips west and east of the cut at full height, then south and north of it between them.
    if (r.min.x < cut.min.x) out.push_back({r.min, {cut.min.x, r.max.y}});
    if (r.max.x > cut.max.x) out.push_back({{cut.max.x, r.min.y}, r.max});
    // The two middle strips are clipped to the cut's width so that no two results overlap. A piece
    // (0,0)-(10,10) with a cut (4,4)-(6,6) leaves x 0..4 and 6..10 at full height, then x 4..6
    // with y 0..4 and 6..10.
    float x0 = std::max(r.min.x, cut.min.x), x1 = std::min(r.max.x, cut.max.x);
    if (r.min.y < cut.min.y) out.push_back({{x0, r.min.y}, {x1, cut.min.y}});
    if (r.max.y > cut.max.y) out.push_back({{x0, cut.max.y}, {x1, r.max.y}});
  }
  // Slivers thinner than 5 cm either way are dropped, including input pieces the cut never
  // touched.
  std::erase_if(out, [](const Rect& r) { return r.size().x < 0.05f || r.size().y < 0.05f; });
  return out;
}

Rect rectIn(const Frame& f, float x0, float x1, float z0, float z1) {
  // A turned frame can put b west or south of a, so the corners are sorted: overlaps and contains
  // rely on min lying below max.
  glm::vec3 a = f.point(x0, 0, z0), b = f.point(x1, 0, z1);
  return {{std::min(a.x, b.x), std::min(a.z, b.z)}, {std::max(a.x, b.x), std::max(a.z, b.z)}};
}

Frame frameOf(const KerbPlace& p, float y) {
  return Frame::at({p.position.x, y, p.position.y}, p.heading);
}

bool CityLayout::furnitureAllowed(glm::vec2 p) const {
  if (onRoad(p)) return false;
  return std::none_of(noFurniture.begin(), noFurniture.end(),
                      [&](const Rect& r) { return r.contains(p); });
}

bool CityLayout::lotAllowed(const CityLot& lot) const {
  Rect r = Rect::around(lot.centre, lot.size);
  // overlaps is strict, so a lot that merely touches the edge of a kept-clear area is still
  // allowed.
  return std::none_of(noBuildings.begin(), noBuildings.end(),
                      [&](const Rect& n) { return n.overlaps(r); });
}

bool onRoad(glm::vec2 p) {
  const float h = CityPlan::kHalfExtent, pitch = CityPlan::kPitch;
  auto nearLine = [&](float v) {
    float k = std::round((v + h) / pitch);
    k = std::clamp(k, 0.0f, static_cast<float>(CityPlan::kBlocks));
    return std::abs(v - (-h + k * pitch)) < kHalfRoad;
  };
  // Ends the roads at the ring's outer kerb. Without it, a point far outside but in line with a
  // road would count as on it.
  bool inside = std::abs(p.x) <= h + kHalfRoad && std::abs(p.y) <= h + kHalfRoad;
  return inside && (nearLine(p.x) || nearLine(p.y));
}

glm::ivec2 cellOf(glm::vec2 p) {
  auto c = [](float v) {
    int k = static_cast<int>(std::floor((v + CityPlan::kHalfExtent) / CityPlan::kPitch));
    // Points outside the grid take the nearest edge cell, which keeps blockIndex within range.
    return std::clamp(k, 0, CityPlan::kBlocks - 1);
  };
  return {c(p.x), c(p.y)};
}

int blockIndex(glm::ivec2 cell) { return cell.x * CityPlan::kBlocks + cell.y; }

CityLayout layoutCity(const CityPlan& plan) {
  CityLayout l;
  for (const CityStop& s : plan.stops)
    l.noFurniture.push_back(rectIn(frameOf(s.place), kRoadEdge, kPavementEdge, -kBayLength / 2 - 3,
                                   kBayLength / 2 + 3));
  for (const KerbPlace& p : plan.stations) {
    Frame f = frameOf(p);
    l.cuts.push_back(rectIn(f, kRoadEdge, kRoadEdge + station::kDepth, -station::kHalfLength,
                            station::kHalfLength));
    // Furniture keeps 3 m off either end and 8 m behind the forecourt; buildings keep the same
    // depth but may stand right beside its ends.
    l.noFurniture.push_back(rectIn(f, kRoadEdge, kRoadEdge + station::kDepth + 8,
                                   -station::kHalfLength - 3, station::kHalfLength + 3));
    l.noBuildings.push_back(rectIn(f, kRoadEdge, kRoadEdge + station::kDepth + 8,
                                   -station::kHalfLength, station::kHalfLength));
  }
  for (const KerbPlace& p : plan.gates) {
    Frame f = frameOf(p);
    l.cuts.push_back(
        rectIn(f, kRoadEdge, kPavementEdge + 0.5f, -gate::kHalfWidth, gate::kHalfWidth));
    l.noFurniture.push_back(
        rectIn(f, kRoadEdge, kPavementEdge + 4, -gate::kHalfWidth - 3, gate::kHalfWidth + 3));
  }
  // The toll booths stand on both pavements.
  const KerbPlace& t = plan.tollPlaza;
  glm::vec2 along =
      plan.roads[static_cast<std::size_t>(t.road)].eastWest ? glm::vec2(1, 0) : glm::vec2(0, 1);
  // Swapping the components turns (1, 0) into (0, 1) and back, so one size expression serves both
  // road directions.
  glm::vec2 across{along.y, along.x};
  l.noFurniture.push_back(Rect::around(
      t.position,
      along * 36.0f + across * (CityPlan::kRoadWidth + 2 * CityPlan::kPavementWidth + 1)));
  return l;
}

}  // namespace game::city
