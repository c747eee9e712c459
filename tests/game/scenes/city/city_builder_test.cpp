/*
 * Builds whole cities from a seed and compares the objects in the scene with the plan they were
 * made from. Each test makes a LoadedCity, which computes the plan, loads a scene that buildCity
 * fills, and keeps the plan beside the handles to what was built. The tests then check names,
 * parents and places, mostly in the frame of a stop or of an approach so that the same limits hold
 * whichever way a road runs. The last test also adds a navigation system before the load and asks
 * it for paths across the finished city.
 */
#include "game/scenes/city/city_builder.hpp"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <filesystem>
#include <functional>

#include "engine/core/core.hpp"
#include "engine/nav/nav_system.hpp"
#include "game/scenes/city/city_traffic.hpp"

namespace {

using game::CityObjects;
using game::CityPlan;

// An engine with the city of one seed loaded.
struct LoadedCity {
  // The scene callback keeps a pointer to this object, so a LoadedCity must stay where it was
  // made. The engine is the last member and so is destroyed first, while plan and objects still
  // exist.
  explicit LoadedCity(std::uint64_t seed, cb::EngineSystem* system = nullptr)
      : plan(game::makeCityPlan(seed)) {
    cb::Log::get().setEcho(false);
    // Added before the scene loads, so that the system is already in place when the city appears;
    // the navigation test expects it to be ready as soon as this constructor returns.
    if (system) engine.addSystem(system);
    engine.registerScene("City", [this](cb::Scene& s) { game::buildCity(s, plan, objects); });
    engine.loadSceneNow("City");
  }
  cb::Scene& scene() { return *engine.activeScene(); }
  CityPlan plan;
  CityObjects objects;
  cb::Engine engine;
};

// Every object's path and world position, in scene order.
std::vector<std::pair<std::string, glm::vec3>> layout(cb::Scene& s) {
  std::vector<std::pair<std::string, glm::vec3>> out;
  s.forEach([&](cb::SceneObject& o) { out.emplace_back(o.path(), o.position()); });
  return out;
}

TEST(City, SameSeedSameCityOtherSeedOtherStops) {
  LoadedCity a(7), b(7), c(8);
  auto la = layout(a.scene()), lb = layout(b.scene()), lc = layout(c.scene());
  ASSERT_EQ(la.size(), lb.size());
  for (std::size_t i = 0; i < la.size(); ++i) {
    ASSERT_EQ(la[i].first, lb[i].first) << i;
    // Exact equality on purpose: one seed must give the same floats each time, not merely close
    // ones.
    ASSERT_EQ(la[i].second, lb[i].second) << la[i].first;
  }
  // One differing path or position anywhere is enough for the two lists to differ.
  EXPECT_NE(la, lc);
  // Static scenery is baked per block: the whole city stays a couple of thousand objects.
  EXPECT_LT(a.scene().objectCount(), 3000u);
}

TEST(City, EveryStopHasItsZonesSpotsAndShelterInsideItsBayAndPavement) {
  LoadedCity city(1);
  // Distances in the stop's own frame, where x grows towards the kerb and z runs along the road.
  // The bay ends at 1.65 and the kerb is at 1.75, so no point can pass both as in the bay and as
  // on the pavement.
  const float halfBay = 1.65f, halfLength = 10.0f, kerb = 1.75f,
              pavementEnd = kerb + CityPlan::kPavementWidth;
  std::size_t total = 0;
  for (int mode = 0; mode < 3; ++mode) {
    const auto& stops = city.objects.stops[static_cast<std::size_t>(mode)];
    EXPECT_EQ(stops.size(), city.plan.stopsOf(mode).size());
    for (const game::CityStopObjects& s : stops) {
      ++total;
      cb::SceneObject* root = s.root.get();
      ASSERT_NE(root, nullptr);
      EXPECT_EQ(root->name, "Stop " + s.name);
      EXPECT_EQ(root->parent(), nullptr) << "stops are root objects";
      EXPECT_EQ(city.scene().find("Stop " + s.name), root);
      // Brings a world position into the stop's frame, so that one set of limits serves stops on
      // every road and side.
      auto local = [&](const game::ObjectRef& o) {
        return root->inverseTransformPoint(o->position());
      };
      auto inBay = [&](glm::vec3 p) {
        return std::abs(p.x) <= halfBay && std::abs(p.z) <= halfLength;
      };
      for (std::size_t k = 0; k < 4; ++k) {
        ASSERT_TRUE(s.bayZones[k]) << s.name;
        EXPECT_EQ(s.bayZones[k]->name, "BayZone" + std::to_string(k));
        // Tests the centre of the zone, not how far its box reaches.
        EXPECT_TRUE(inBay(local(s.bayZones[k]))) << s.name << " zone " << k;
      }
      for (std::size_t k = 0; k < 3; ++k) {
        ASSERT_TRUE(s.parkingSpots[k]);
        EXPECT_EQ(root->find("ParkingSpot" + std::to_string(k)), s.parkingSpots[k].get());
        EXPECT_TRUE(inBay(local(s.parkingSpots[k])));
        EXPECT_NEAR(glm::dot(s.parkingSpots[k]->forward(), root->forward()), 1.0f, 1e-4f)
            << "faces along the road";
      }
      ASSERT_GE(s.waitSpots.size(), 6u) << s.name;
      for (std::size_t k = 0; k < s.waitSpots.size(); ++k) {
        glm::vec3 p = local(s.waitSpots[k]);
        EXPECT_EQ(s.waitSpots[k]->name, "WaitSpot" + std::to_string(k));
        EXPECT_GT(p.x, kerb) << s.name << " wait spot " << k << " is on the pavement";
        EXPECT_LT(p.x, pavementEnd);
        EXPECT_LE(std::abs(p.z), halfLength);
        EXPECT_NEAR(p.y, 0.15f, 1e-4f);
      }
      ASSERT_TRUE(s.passengerSpot);
      EXPECT_EQ(s.passengerSpot->name, "Passenger");
      EXPECT_GT(local(s.passengerSpot).x, kerb);
      ASSERT_TRUE(s.shelter);
      EXPECT_GT(local(s.shelter).x, kerb);
      EXPECT_LT(local(s.shelter).x, pavementEnd);
    }
  }
  // Each mode's count was matched to the plan above; this total also catches a planned stop whose
  // mode is none of 0, 1 and 2.
  EXPECT_EQ(total, city.plan.stops.size());
}

TEST(City, EverySignalisedIntersectionHasALightAndAStopLineZonePerApproachWhereTrafficStops) {
  LoadedCity city(1);
  // Made from the plan alone, not from the built objects, so the lights and zones are checked
  // against where the traffic itself will stop.
  cb::TrafficGrid grid = game::cityTrafficGrid(city.plan);
  std::size_t signalised = 0;
  for (const auto& x : city.plan.intersections) {
    signalised += x.signalised;
    EXPECT_EQ(grid.isSignalised(x.column, x.row), x.signalised);
  }
  ASSERT_EQ(city.objects.signals.size(), signalised);
  for (const game::CitySignalObjects& sig : city.objects.signals) {
    // The plan is flat: its y is the world's z, as in every conversion in these tests.
    EXPECT_EQ(grid.crossing(sig.column, sig.row), glm::vec3(sig.centre.x, 0, sig.centre.y));
    for (cb::Approach a :
         {cb::Approach::North, cb::Approach::East, cb::Approach::South, cb::Approach::West}) {
      // The approaches array is indexed by the value of the enum, so its order has to follow
      // cb::Approach.
      const game::CityApproachObjects& ap = sig.approaches[static_cast<std::size_t>(a)];
      std::string where = sig.root->name + " from the " + cb::approachName(a);
      ASSERT_TRUE(ap.light) << where;
      EXPECT_EQ(ap.light->name, std::string("TrafficLight ") + cb::approachName(a));
      ASSERT_TRUE(ap.red && ap.yellow && ap.green) << where;
      EXPECT_EQ(ap.light->find("Red"), ap.red.get()) << where;
      EXPECT_EQ(ap.light->find("Yellow"), ap.yellow.get()) << where;
      EXPECT_EQ(ap.light->find("Green"), ap.green.get()) << where;
      // The three flags add up as 0 or 1 each, so a sum of 1 means exactly one lamp is on.
      EXPECT_EQ(ap.red->activeSelf() + ap.yellow->activeSelf() + ap.green->activeSelf(), 1)
          << where << ": one lamp lit";
      glm::vec3 travel = cb::travelFrom(a);
      EXPECT_GT(glm::dot(ap.light->forward(), -travel), 0.99f)
          << where << ": the light faces the oncoming traffic";
      // The zone lies over the arriving lanes just short of the line where the traffic stops.
      ASSERT_TRUE(ap.stopLineZone) << where;
      cb::StopLinePlace line = cb::gridStopLine(grid, sig.column, sig.row, a);
      glm::vec3 zone = ap.stopLineZone->position() - line.centre;
      // Points to the right of the direction of travel: travel (0, 0, 1) gives (1, 0, 0).
      glm::vec3 right{travel.z, 0, -travel.x};
      // Negative along the travel means the zone's centre comes before the line. With the next
      // check it lies less than 8 m short of it.
      EXPECT_LT(glm::dot(zone, travel), 0) << where;
      EXPECT_GT(glm::dot(zone, travel), -8) << where;
      EXPECT_NEAR(glm::dot(zone, right), 0, 0.3f) << where;
      EXPECT_GT(glm::distance(line.centre, grid.crossing(sig.column, sig.row)),
                CityPlan::kRoadWidth / 2 + 3)
          << where << ": cars wait behind the zebra";
    }
  }
}

TEST(City, EveryPlannedPlaceHasItsObject) {
  LoadedCity city(1);
  const CityObjects& o = city.objects;
  EXPECT_EQ(o.respawnPoints.size(), city.plan.respawnPoints.size());
  for (const auto& r : o.respawnPoints) EXPECT_EQ(r->tag, "RespawnPoints");
  // Searching by tag as well shows that nothing else in the city carries it, since a stray tagged
  // object would raise the count.
  EXPECT_EQ(city.engine.findAllWithTag("RespawnPoints").size(), city.plan.respawnPoints.size());
  ASSERT_EQ(o.pedestrianSpawners.size(), city.plan.pedestrianSpawners.size());
  for (const auto& p : o.pedestrianSpawners) EXPECT_EQ(p->name, "PedestrianSpawner");
  ASSERT_EQ(o.stations.size(), 3u);
  for (const auto& s : o.stations) {
    ASSERT_TRUE(s.zone && s.particles);
    EXPECT_EQ(s.particles->name, "particles");
  }
  ASSERT_EQ(o.gates.size(), 2u);
  ASSERT_TRUE(o.toll.root);
  // The two toll barriers and the two gate barriers are of one type and must meet the same
  // conditions.
  for (const game::CityBarrierObjects* b :
       {&o.toll.barriers[0], &o.toll.barriers[1], &o.gates[0].barrier, &o.gates[1].barrier}) {
    ASSERT_TRUE(b->root && b->pivot && b->arm && b->zone);
    EXPECT_EQ(b->pivot->name, "Pivot");
    // The arm hangs under the pivot, so turning the pivot swings the arm.
    EXPECT_EQ(b->arm->parent(), b->pivot.get());
  }
  EXPECT_GT(o.lamps.size(), 200u);
}

// Gives a path that does not exist yet. The process id keeps test runs at the same time apart, and
// anything left there under the same name is removed first.
std::filesystem::path freshDir(const char* name) {
  auto d = std::filesystem::temp_directory_path() /
           (std::string(name) + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(d);
  return d;
}

TEST(City, RoadsGiveACompletePathAcrossTheCityAndPavementsJoinAtTheCrossings) {
  auto dir = freshDir("city-nav");
  cb::NavSystem nav(dir);
  {
    // This inner block ends the city and its engine while nav, which the engine was handed by
    // pointer, is still alive.
    LoadedCity city(1, &nav);
    ASSERT_TRUE(nav.ready());
    ASSERT_NE(nav.drivable(), nullptr);
    ASSERT_NE(nav.walkable(), nullptr);
    // The stops furthest west and furthest east.
    const game::CityStop *west = &city.plan.stops.front(), *east = west;
    for (const auto& s : city.plan.stops) {
      if (s.place.position.x < west->place.position.x) west = &s;
      if (s.place.position.x > east->place.position.x) east = &s;
    }
    glm::vec3 from{west->place.position.x, 0, west->place.position.y},
        to{east->place.position.x, 0, east->place.position.y};
    cb::NavPath path = nav.findPath(from, to, cb::NavKind::Drivable);
    EXPECT_EQ(path.status, cb::NavPathStatus::Complete) << west->name << " to " << east->name;
    // No path can be shorter than the straight line; the 1 m of slack allows for ends that are
    // moved a little onto the mesh.
    EXPECT_GE(path.length(), glm::distance(from, to) - 1);
    EXPECT_NEAR(glm::distance(path.corners.back(), to), 0, 0.5f);
    // Pavements are not for buses; roads are not for walkers.
    glm::vec3 pavement{-150, 0.15f, 9.0f}, lane{-150, 0, 1.75f};
    // The pavement point is 9 m from the road's centre line and the lane point 1.75 m, so each
    // lies clearly on one side of the kerb.
    EXPECT_FALSE(nav.drivable()->isOnMesh(pavement, 0.3f));
    EXPECT_TRUE(nav.walkable()->isOnMesh(pavement, 0.3f));
    EXPECT_FALSE(nav.walkable()->isOnMesh(lane, 0.1f));
    // Walkers get from one plaza to the other over the zebra crossings.
    glm::vec3 a{city.plan.pedestrianSpawners[0].x, 0.15f, city.plan.pedestrianSpawners[0].y};
    // Index 5 needs at least six spawners in the plan; the plan's own test asks for eight with
    // this seed.
    glm::vec3 b{city.plan.pedestrianSpawners[5].x, 0.15f, city.plan.pedestrianSpawners[5].y};
    EXPECT_EQ(nav.findPath(a, b, cb::NavKind::Walkable).status, cb::NavPathStatus::Complete);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
