// The city's colliders: the ground the bus drives on and the zones gameplay listens to.

#include <gtest/gtest.h>

#include "engine/core/core.hpp"
#include "engine/physics/physics.hpp"
#include "game/scenes/city/city_builder.hpp"

namespace {

class CityPhysics : public ::testing::Test {
 protected:
  void SetUp() override {
    cb::Log::get().setEcho(false);
    engine.registerScene("City", [this](cb::Scene& s) { game::buildCity(s, plan, objects); });
    engine.loadSceneNow("City");
    physics.syncTransforms();
  }
  game::CityPlan plan = game::makeCityPlan(1);
  game::CityObjects objects;
  cb::Engine engine;
  cb::PhysicsSystem physics{engine};  // goes before the engine

  // Straight down from 20 m over (x, z); triggers are passed through.
  std::optional<cb::RaycastHit> down(float x, float z) {
    return physics.raycast({x, 20, z}, {0, -1, 0}, 40);
  }
};

TEST_F(CityPhysics, RoadsAreFlatGroundAtZeroAndPavementsAndBuildingsStandOnIt) {
  struct Case {
    const char* what;
    glm::vec2 at;
    float y;
  } cases[] = {
      {"a lane mid-block", {-150, 1.75f}, 0},
      {"the middle of a crossing", {0, 0}, 0},
      {"the ring road", {-300, 120}, 0},
      {"a pavement", {-150, 9.0f}, 0.15f},
  };
  for (const Case& c : cases) {
    auto hit = down(c.at.x, c.at.y);
    ASSERT_TRUE(hit) << c.what;
    EXPECT_NEAR(hit->point.y, c.y, 1e-3f) << c.what;
    EXPECT_NEAR(hit->normal.y, 1, 1e-3f) << c.what;
  }
  // Every stop's bay is road: through its trigger zones onto the ground.
  for (const auto& mode : objects.stops)
    for (const auto& s : mode) {
      glm::vec3 p = s.root->position();
      auto hit = down(p.x, p.z);
      ASSERT_TRUE(hit) << s.name;
      EXPECT_NEAR(hit->point.y, 0, 1e-3f) << s.name;
      EXPECT_EQ(&hit->collider->object(), objects.ground.get()) << s.name;
    }
  // A building stops the ray at its roof, above the street.
  const game::CityLot& lot = plan.lots.front();
  auto roof = down(lot.centre.x, lot.centre.y);
  ASSERT_TRUE(roof);
  EXPECT_GT(roof->point.y, 5);
}

TEST_F(CityPhysics, ZonesAndRespawnPointsAreTriggers) {
  std::vector<std::pair<std::string, cb::SceneObject*>> zones;
  for (const auto& mode : objects.stops)
    for (const auto& s : mode)
      for (const auto& z : s.bayZones) zones.emplace_back(s.name + " bay", z.get());
  for (const auto& sig : objects.signals)
    for (const auto& a : sig.approaches) zones.emplace_back(sig.root->name, a.stopLineZone.get());
  for (const auto& b : objects.toll.barriers) zones.emplace_back("toll", b.zone.get());
  for (const auto& g : objects.gates) zones.emplace_back(g.name, g.barrier.zone.get());
  for (const auto& s : objects.stations) zones.emplace_back("station", s.zone.get());
  for (const auto& r : objects.respawnPoints) zones.emplace_back("respawn", r.get());
  ASSERT_GT(zones.size(), 300u);
  for (const auto& [what, o] : zones) {
    ASSERT_NE(o, nullptr) << what;
    auto colliders = o->getAll<cb::Collider>();
    ASSERT_EQ(colliders.size(), 1u) << what;
    EXPECT_TRUE(colliders[0]->isTrigger) << what;
    EXPECT_EQ(colliders[0]->attachedRigidbody(), nullptr) << what;
  }
  // A respawn query round a lane finds the points there, as the respawn button's does.
  const game::KerbPlace& r = plan.respawnPoints.front();
  int found = 0;
  for (cb::Collider* c : physics.overlapBox({r.position.x, 1, r.position.y}, glm::vec3(25)))
    found += c->object().tag == "RespawnPoints";
  EXPECT_GE(found, 1);
}

}  // namespace
