#pragma once
// The plan of the city, as plain data, deterministic from a seed: the road grid, intersections,
// bus stops of the three modes, filling stations, the toll plaza, barrier gates, respawn points,
// building lots, plazas and street furniture. The scene builders turn it into objects; the
// traffic lanes and the navmesh follow the same roads. Coordinates: x east, z north, y up, metres.
// Traffic drives on the right.

#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace game {

struct CityRoad {
  glm::vec2 from, to;  // centre line, from west to east or south to north
  bool eastWest = true;
  int index = 0;  // row (east-west) or column (north-south) of the grid
};

struct CityIntersection {
  glm::vec2 centre;
  int column = 0, row = 0;
  bool signalised = false;
};

// A place beside a road, facing the way traffic drives there (heading in degrees about y,
// 0 = +z, 90 = +x), with its kerb on the right.
struct KerbPlace {
  glm::vec2 position;  // centre of the kerb lane at that place
  float heading = 0;
  int road = 0;     // index into CityPlan::roads
  float along = 0;  // metres from the road's start
};

struct CityStop {
  std::string name;
  int mode = 0;
  KerbPlace place;
};

// One rider-trip level: the bus starts at `spawn`, the rider waits at `pickUp`'s bay and leaves
// at `drop`'s. Both bays stand in the kerb lane like bus stops, on stretches no stop uses.
struct CityTripLevel {
  std::string pickUpName, dropName;
  KerbPlace spawn, pickUp, drop;
};

struct CityLot {
  glm::vec2 centre, size;  // footprint
  float height = 10;
  int palette = 0;  // colour of the facade, an index into the building palette
};

enum class CityBlockUse { Buildings, Plaza, Depot, CarPark, Park };

struct CityBlock {
  glm::vec2 centre;
  glm::vec2 size;  // inside the pavements
  CityBlockUse use = CityBlockUse::Buildings;
};

struct CityPlan {
  static constexpr int kBlocks = 6;        // blocks per side
  static constexpr float kPitch = 100.0f;  // road centre to road centre
  static constexpr float kLaneWidth = 3.5f;
  static constexpr int kLanesEachWay = 2;
  static constexpr float kRoadWidth = kLaneWidth * kLanesEachWay * 2;
  static constexpr float kPavementWidth = 4.0f;
  static constexpr float kHalfExtent = kPitch * kBlocks / 2;  // roads run from -300 to 300
  static constexpr int kStopsPerMode = 8;
  static constexpr int kTripLevels = 10;

  std::uint64_t seed = 1;
  std::vector<CityRoad> roads;
  std::vector<CityIntersection> intersections;
  std::vector<CityBlock> blocks;
  std::vector<CityStop> stops;      // every mode's stops, mode 0 first
  std::vector<KerbPlace> stations;  // filling stations, beside the road
  KerbPlace tollPlaza;              // across both directions of its road
  std::vector<KerbPlace> gates;     // depot entrance, car park
  std::vector<KerbPlace> respawnPoints;
  // Longer trips as the levels go on: the pick-up farther from the start, the drop farther on.
  std::vector<CityTripLevel> tripLevels;
  std::vector<CityLot> lots;
  std::vector<glm::vec2> trees, lamps;
  std::vector<glm::vec2> pedestrianSpawners;

  std::vector<const CityStop*> stopsOf(int mode) const;
  // The place of a road `along` metres from its start, in the kerb lane of the direction
  // (forward = from → to) and lane (0 = kerb lane).
  KerbPlace placeOn(int road, float along, bool forward, int lane = 0) const;
};

CityPlan makeCityPlan(std::uint64_t seed);

}  // namespace game
