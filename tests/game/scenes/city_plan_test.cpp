/*
 * Checks the city plan as plain data, with no engine or scene. Each test makes plans from fixed
 * seeds and measures them: that a seed repeats, that the needed places are there, and that respawn
 * points and buildings keep their distances to the roads. Positions are two-dimensional, and a
 * road is handled through its centre line, whose fixed coordinate is y for an east-west road and x
 * for the others.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "game/scenes/city_plan.hpp"

namespace {

using game::CityPlan;

TEST(CityPlan, SameSeedSameCityOtherSeedOtherStops) {
  CityPlan a = game::makeCityPlan(5), b = game::makeCityPlan(5), c = game::makeCityPlan(6);
  ASSERT_EQ(a.stops.size(), b.stops.size());
  for (std::size_t i = 0; i < a.stops.size(); ++i) {
    EXPECT_EQ(a.stops[i].name, b.stops[i].name);
    EXPECT_EQ(a.stops[i].place.position, b.stops[i].place.position);
  }
  ASSERT_EQ(a.lots.size(), b.lots.size());
  EXPECT_FLOAT_EQ(a.lots[3].height, b.lots[3].height);
  bool differs = false;
  // One moved stop is enough; the flag gathers the result over all of them.
  for (std::size_t i = 0; i < a.stops.size(); ++i)
    differs |= a.stops[i].place.position != c.stops[i].place.position;
  EXPECT_TRUE(differs);
}

TEST(CityPlan, HasWhatTheGameNeeds) {
  for (std::uint64_t seed : {1u, 2u, 99u}) {
    CityPlan p = game::makeCityPlan(seed);
    int signalised = 0;
    for (auto& i : p.intersections) signalised += i.signalised;
    EXPECT_GE(signalised, 12);
    EXPECT_EQ(p.stations.size(), 3u);
    EXPECT_EQ(p.gates.size(), 2u);
    EXPECT_GE(p.pedestrianSpawners.size(), 8u);
    std::set<std::string> names;
    std::set<std::pair<int, int>> segments;
    for (int mode = 0; mode < 3; ++mode) EXPECT_EQ(p.stopsOf(mode).size(), 8u) << "mode " << mode;
    for (auto& s : p.stops) {
      names.insert(s.name);
      // The cut to int numbers the stretches of a road: places 0.2 and 0.9 of a pitch along both
      // give 0 and would collide in the set.
      segments.insert({s.place.road, static_cast<int>(s.place.along / CityPlan::kPitch)});
    }
    EXPECT_EQ(names.size(), p.stops.size()) << "stop names are unique";
    EXPECT_EQ(segments.size(), p.stops.size()) << "one stop per stretch of road";
  }
}

// In the kerb lane on the right of the way the bus faces, so a bus put there leaves the inner
// lane to the traffic.
TEST(CityPlan, RespawnPointsAtMost60mApartAlongEveryRoadInItsKerbLanes) {
  CityPlan p = game::makeCityPlan(1);
  // Distance from the centre line to the middle of the outermost lane.
  const float kerbLane = CityPlan::kRoadWidth / 2 - CityPlan::kLaneWidth / 2;
  for (auto& r : p.respawnPoints) {
    const game::CityRoad& road = p.roads[static_cast<std::size_t>(r.road)];
    const float h = glm::radians(r.heading);
    const glm::vec2 right{std::cos(h), -std::sin(h)};  // x east, z north: right of north is east
    // The point on the road's centre line level with the respawn point.
    const glm::vec2 centre =
        road.eastWest ? glm::vec2(r.position.x, road.from.y) : glm::vec2(road.from.x, r.position.y);
    // The product is signed, so a point in the kerb lane on the wrong side gives a negative value
    // and fails.
    EXPECT_NEAR(glm::dot(r.position - centre, right), kerbLane, 1e-3f);
  }
  for (int road = 0; road < static_cast<int>(p.roads.size()); ++road) {
    std::vector<float> along;
    for (auto& r : p.respawnPoints)
      if (r.road == road) along.push_back(r.along);
    // The gaps below are taken between neighbours, which needs the points in order along the road.
    std::sort(along.begin(), along.end());
    ASSERT_FALSE(along.empty());
    EXPECT_LE(along.front(), 60.0f);
    // Roads are measured from 0 to twice the half extent, so the stretches before the first point
    // and after the last are limited too.
    EXPECT_GE(along.back(), 2 * CityPlan::kHalfExtent - 60.0f);
    for (std::size_t i = 1; i < along.size(); ++i) EXPECT_LE(along[i] - along[i - 1], 60.0f);
  }
}

TEST(CityPlan, BuildingsStayOffTheRoadsAndPavements) {
  CityPlan p = game::makeCityPlan(1);
  const float clear = CityPlan::kRoadWidth / 2 + CityPlan::kPavementWidth;
  for (auto& lot : p.lots)
    for (auto& road : p.roads) {
      float lineCoord = road.eastWest ? road.from.y : road.from.x;
      float lotCoord = road.eastWest ? lot.centre.y : lot.centre.x;
      float halfSize = (road.eastWest ? lot.size.y : lot.size.x) / 2;
      // Distance from the road's centre line to the nearest wall: a lot centred 20 m away and 10 m
      // deep leaves 20 - 5 = 15.
      EXPECT_GE(std::abs(lotCoord - lineCoord) - halfSize, clear - 1e-3f);
    }
}

}  // namespace
