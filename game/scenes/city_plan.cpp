#include "game/scenes/city_plan.hpp"

#include <algorithm>
#include <cmath>
#include <random>

namespace game {

namespace {

const char* const kStreetNames[] = {
    "Elm Street",     "Harbour Gate",  "Oak Lane",      "Mill Road",    "Station Square",
    "Park Avenue",    "Bridge Street", "Market Place",  "Church Lane",  "Cedar Way",
    "Maple Drive",    "River Walk",    "Queen Street",  "Garden Close", "High Street",
    "Willow Bank",    "North Road",    "Baker Street",  "Orchard Lane", "Hill Rise",
    "Fountain Court", "Canal Side",    "Victoria Road", "Ash Grove",    "Birch Hill",
    "Pine Crescent",  "Lake View",     "Cotton Row",    "Tower Street", "Abbey Road"};

constexpr float kSegment = CityPlan::kPitch;
constexpr float kRespawnSpacing = 50.0f;

float headingOf(glm::vec2 dir) { return glm::degrees(std::atan2(dir.x, dir.y)); }

}  // namespace

std::vector<const CityStop*> CityPlan::stopsOf(int mode) const {
  std::vector<const CityStop*> out;
  for (auto& s : stops)
    if (s.mode == mode) out.push_back(&s);
  return out;
}

KerbPlace CityPlan::placeOn(int roadIndex, float along, bool forward, int lane) const {
  const CityRoad& r = roads[static_cast<std::size_t>(roadIndex)];
  glm::vec2 dir = glm::normalize(r.to - r.from);
  glm::vec2 travel = forward ? dir : -dir;
  glm::vec2 rightOfTravel{travel.y, -travel.x};  // x east, z north: right of north is east
  float offset = kRoadWidth / 2 - kLaneWidth * (0.5f + static_cast<float>(lane));
  KerbPlace p;
  p.position = r.from + dir * along + rightOfTravel * offset;
  p.heading = headingOf(travel);
  p.road = roadIndex;
  p.along = along;
  return p;
}

CityPlan makeCityPlan(std::uint64_t seed) {
  CityPlan plan;
  plan.seed = seed;
  std::mt19937_64 rng(seed * 0x9E3779B97F4A7C15ull + 7);
  auto uniform = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
  const float h = CityPlan::kHalfExtent;
  const int n = CityPlan::kBlocks;

  for (int i = 0; i <= n; ++i) {
    float c = -h + static_cast<float>(i) * kSegment;
    plan.roads.push_back({{-h, c}, {h, c}, true, i});
    plan.roads.push_back({{c, -h}, {c, h}, false, i});
  }
  for (int col = 0; col <= n; ++col)
    for (int row = 0; row <= n; ++row) {
      // Lights on every crossing off the ring road: 5 x 5 of them.
      bool inner = col > 0 && col < n && row > 0 && row < n;
      plan.intersections.push_back({{-h + col * kSegment, -h + row * kSegment}, col, row, inner});
    }

  // Blocks: two plazas, a depot and a car park behind gates, a park; the rest built up.
  const float inner = kSegment - CityPlan::kRoadWidth - 2 * CityPlan::kPavementWidth;
  for (int bx = 0; bx < n; ++bx)
    for (int bz = 0; bz < n; ++bz) {
      CityBlock b;
      b.centre = {-h + (bx + 0.5f) * kSegment, -h + (bz + 0.5f) * kSegment};
      b.size = {inner, inner};
      if ((bx == 2 && bz == 3) || (bx == 4 && bz == 1)) b.use = CityBlockUse::Plaza;
      else if (bx == 0 && bz == 0) b.use = CityBlockUse::Depot;
      else if (bx == 5 && bz == 4) b.use = CityBlockUse::CarPark;
      else if (bx == 1 && bz == 4) b.use = CityBlockUse::Park;
      plan.blocks.push_back(b);
    }

  // Road index helpers: roads are stored east-west/north-south alternately per grid line.
  auto ewRoad = [](int row) { return row * 2; };
  auto nsRoad = [](int col) { return col * 2 + 1; };

  // The toll plaza stands on the middle east-west arterial, between the fourth and fifth crossing.
  plan.tollPlaza = plan.placeOn(ewRoad(3), 4 * kSegment + kSegment / 2, true);
  plan.tollPlaza.position =
      plan.roads[static_cast<std::size_t>(ewRoad(3))].from + glm::vec2(4.5f * kSegment, 0);

  // Gates face the road on the kerb beside the depot and the car park.
  plan.gates.push_back(plan.placeOn(nsRoad(1), 0.5f * kSegment, false));  // depot, west of column 1
  plan.gates.push_back(plan.placeOn(ewRoad(5), 5.5f * kSegment, true));  // car park, south of row 5

  // Filling stations on three segments spread over the city.
  plan.stations.push_back(plan.placeOn(nsRoad(2), 1.5f * kSegment, true));
  plan.stations.push_back(plan.placeOn(ewRoad(1), 3.5f * kSegment, false));
  plan.stations.push_back(plan.placeOn(nsRoad(5), 4.5f * kSegment, false));

  // Bus stops: every kerb side of every segment is a candidate, except where a station, the toll
  // plaza or a gate stands; shuffled by the seed and dealt to the modes.
  struct Side {
    int road;
    int segment;
    bool forward;
  };
  std::vector<Side> sides;
  auto taken = [&](int road, int segment) {
    auto onSeg = [&](const KerbPlace& p) {
      return p.road == road && static_cast<int>(p.along / kSegment) == segment;
    };
    return onSeg(plan.tollPlaza) ||
           std::any_of(plan.stations.begin(), plan.stations.end(), onSeg) ||
           std::any_of(plan.gates.begin(), plan.gates.end(), onSeg);
  };
  for (int road = 0; road < static_cast<int>(plan.roads.size()); ++road)
    for (int seg = 0; seg < n; ++seg)
      if (!taken(road, seg))
        for (bool fwd : {true, false}) sides.push_back({road, seg, fwd});
  std::shuffle(sides.begin(), sides.end(), rng);
  // One stop per segment, so two stops never share a stretch of road.
  std::vector<std::pair<int, int>> used;
  std::vector<std::string> names(std::begin(kStreetNames), std::end(kStreetNames));
  std::shuffle(names.begin(), names.end(), rng);
  std::size_t next = 0;
  for (int mode = 0; mode < 3; ++mode) {
    int placed = 0;
    for (; next < sides.size() && placed < CityPlan::kStopsPerMode; ++next) {
      const Side& s = sides[next];
      if (std::find(used.begin(), used.end(), std::make_pair(s.road, s.segment)) != used.end())
        continue;
      used.emplace_back(s.road, s.segment);
      float along = (static_cast<float>(s.segment) + 0.5f) * kSegment + (s.forward ? 8.0f : -8.0f);
      plan.stops.push_back(
          {names[plan.stops.size() % names.size()], mode, plan.placeOn(s.road, along, s.forward)});
      ++placed;
    }
  }

  // Trip bays on the kerb sides left over, one per segment like the stops.
  std::vector<std::pair<KerbPlace, std::string>> tripPlaces;
  for (; next < sides.size(); ++next) {
    const Side& s = sides[next];
    if (std::find(used.begin(), used.end(), std::make_pair(s.road, s.segment)) != used.end())
      continue;
    used.emplace_back(s.road, s.segment);
    float along = (static_cast<float>(s.segment) + 0.5f) * kSegment + (s.forward ? -6.0f : 6.0f);
    tripPlaces.emplace_back(plan.placeOn(s.road, along, s.forward),
                            names[(plan.stops.size() + tripPlaces.size()) % names.size()]);
  }

  // Respawn points in both directions' kerb lanes, every 50 m, clear of the crossings.
  for (int road = 0; road < static_cast<int>(plan.roads.size()); ++road)
    for (int seg = 0; seg < n; ++seg)
      for (float a = 25.0f; a < kSegment; a += kRespawnSpacing)
        for (bool fwd : {true, false})
          plan.respawnPoints.push_back(plan.placeOn(road, seg * kSegment + a, fwd));

  // Trip levels: the pick-up about 80 m + 25 m a level from the start, the drop about
  // 160 m + 70 m a level from the pick-up (grid distance, as a bus drives).
  auto grid = [](glm::vec2 a, glm::vec2 b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y); };
  auto segmentOf = [](const KerbPlace& p) {
    return std::make_pair(p.road, static_cast<int>(p.along / kSegment));
  };
  std::vector<bool> takenTrip(tripPlaces.size(), false);
  std::size_t cursor = 0;
  for (int level = 0; level < CityPlan::kTripLevels && tripPlaces.size() >= 2; ++level) {
    while (cursor < tripPlaces.size() && takenTrip[cursor]) ++cursor;
    if (cursor >= tripPlaces.size()) break;
    const std::size_t pick = cursor;
    takenTrip[pick] = true;
    const glm::vec2 at = tripPlaces[pick].first.position;
    const float wantTrip = 160.0f + 70.0f * static_cast<float>(level);
    std::size_t drop = pick;
    float best = 1e9f;
    for (std::size_t k = 0; k < tripPlaces.size(); ++k) {
      if (takenTrip[k]) continue;
      float miss = std::abs(grid(at, tripPlaces[k].first.position) - wantTrip);
      if (miss < best) best = miss, drop = k;
    }
    if (drop == pick) break;
    takenTrip[drop] = true;
    const float wantStart = 80.0f + 25.0f * static_cast<float>(level);
    const KerbPlace* spawn = nullptr;
    best = 1e9f;
    for (const KerbPlace& r : plan.respawnPoints) {
      if (segmentOf(r) == segmentOf(tripPlaces[pick].first) ||
          segmentOf(r) == segmentOf(tripPlaces[drop].first))
        continue;
      float miss = std::abs(grid(at, r.position) - wantStart);
      if (miss < best) best = miss, spawn = &r;
    }
    if (!spawn) break;
    plan.tripLevels.push_back({tripPlaces[pick].second, tripPlaces[drop].second, *spawn,
                               tripPlaces[pick].first, tripPlaces[drop].first});
  }

  // Building lots along the edges of each built-up block; lamps and trees on the pavements.
  const float pave = CityPlan::kRoadWidth / 2 + CityPlan::kPavementWidth / 2;
  for (const CityBlock& b : plan.blocks) {
    if (b.use == CityBlockUse::Plaza) {
      for (int k = 0; k < 4; ++k) {
        float a = glm::radians(45.0f + 90.0f * k);
        plan.pedestrianSpawners.push_back(b.centre +
                                          glm::vec2(std::cos(a), std::sin(a)) * (inner * 0.3f));
      }
      continue;
    }
    if (b.use == CityBlockUse::Park) {
      for (int k = 0; k < 14; ++k)
        plan.trees.push_back(b.centre +
                             glm::vec2(uniform(-0.45f, 0.45f), uniform(-0.45f, 0.45f)) * inner);
      continue;
    }
    if (b.use != CityBlockUse::Buildings) continue;
    const int perSide = 3;
    const float depth = 22.0f;
    const float width = inner / perSide;
    for (int side = 0; side < 4; ++side)
      for (int k = 0; k < perSide; ++k) {
        // Corner lots belong to the east-west sides so no two lots overlap.
        bool ew = side < 2;
        float along = -inner / 2 + width * (k + 0.5f);
        float across = (side % 2 == 0 ? -1.0f : 1.0f) * (inner / 2 - depth / 2);
        CityLot lot;
        if (ew) {
          lot.centre = b.centre + glm::vec2(along, across);
          lot.size = {width - 2.0f, depth};
        } else {
          if (k == 0 || k == perSide - 1) continue;
          lot.centre = b.centre + glm::vec2(across, along);
          lot.size = {depth, width - 2.0f};
        }
        float centreDist = glm::length(lot.centre) / h;  // taller towards the middle
        lot.height = uniform(8.0f, 18.0f) + (1.0f - centreDist) * uniform(10.0f, 45.0f);
        lot.palette = static_cast<int>(uniform(0.0f, 7.999f));
        plan.lots.push_back(lot);
      }
  }
  for (const CityRoad& r : plan.roads) {
    glm::vec2 dir = glm::normalize(r.to - r.from);
    glm::vec2 side{dir.y, -dir.x};
    for (float a = 20.0f; a < 2 * h; a += 40.0f) {
      if (std::fmod(a, kSegment) < 12.0f || std::fmod(a, kSegment) > kSegment - 12.0f) continue;
      plan.lamps.push_back(r.from + dir * a + side * pave);
      plan.lamps.push_back(r.from + dir * a - side * pave);
      plan.trees.push_back(r.from + dir * (a + 20.0f) + side * pave);
    }
  }
  // Walkers also start on pavements near the middle of the city.
  for (glm::vec2 p :
       {glm::vec2(-150, pave), glm::vec2(150, -pave), glm::vec2(pave, -150), glm::vec2(-pave, 150)})
    plan.pedestrianSpawners.push_back(p);
  return plan;
}

}  // namespace game
