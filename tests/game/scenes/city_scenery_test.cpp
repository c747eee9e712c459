/*
 * Checks which parts of a built city are put on the scenery layer, to be drawn once into the maps'
 * plan, and which stay off it to be drawn live. The fixture builds the city and then calls
 * putCitySceneryInMapPlan, and the test reads the layer of each object.
 */
#include "game/scenes/city_scenery.hpp"

#include <gtest/gtest.h>

#include "engine/core/core.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "game/scenes/city/city_builder.hpp"
#include "packages/minimap/map_layer.hpp"

namespace {

// The city of seed 1 behind one root made before it, split between the maps' plan and what they
// draw live.
class CityScenery : public ::testing::Test {
 protected:
  CityScenery() : plan(game::makeCityPlan(1)) {
    cb::Log::get().setEcho(false);
    engine.registerScene("City", [this](cb::Scene& s) {
      s.create("Before");
      // Index of the first city root, here 1, because "Before" already holds place 0.
      std::size_t first = s.roots().size();
      game::buildCity(s, plan, city);
      // Runs after buildCity, since it needs both the finished roots and the filled handles.
      game::putCitySceneryInMapPlan(s, first, city);
    });
    engine.loadSceneNow("City");
  }
  cb::Scene& scene() { return *engine.activeScene(); }
  // A null object counts as not live, so a failed find fails the check instead of being
  // dereferenced.
  static bool live(const cb::SceneObject* o) { return o && o->layer != cb::kSceneryLayer; }

  game::CityPlan plan;
  game::CityObjects city;
  cb::Engine engine;
};

TEST_F(CityScenery, TheStillCityGoesInThePlanAndWhatALevelMovesOrSwitchesStaysLive) {
  EXPECT_TRUE(live(scene().find("/Before"))) << "not the city's";
  int drawnInPlan = 0;
  scene().forEach([&](cb::SceneObject& o) {
    if (o.layer != cb::kSceneryLayer) return;
    // A picture taken once cannot show a part switched on later.
    EXPECT_TRUE(o.activeInHierarchy()) << o.path();
    if (o.get<cb::MeshRenderer>()) ++drawnInPlan;
  });
  EXPECT_GT(drawnInPlan, 100) << "roads, blocks, outskirts";

  const game::CitySignalObjects& signal = city.signals.at(0);
  EXPECT_EQ(signal.root->layer, cb::kSceneryLayer) << "the poles";
  std::vector<const cb::SceneObject*> moving = {
      signal.approaches[0].red.get(), signal.approaches[0].green.get(),
      city.toll.barriers[0].pivot.get(), city.gates.at(0).barrier.pivot.get(),
      city.stations.at(0).particles.get(), city.stops[0].at(0).bay.get(),
      city.stops[0].at(0).shelter.get(), city.trips.at(0).pickUp.beacon.get(),
      scene().find("/Walker Templates")};
  for (const cb::SceneObject* o : moving) {
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(live(o)) << o->path();
    // Direct children are checked as well, because the layer is set per object.
    for (const cb::SceneObject* c : o->children()) EXPECT_TRUE(live(c)) << c->path();
  }
}

}  // namespace
