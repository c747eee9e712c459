#include <gtest/gtest.h>

#include "game/scenes/rider/walker_builder.hpp"
#include "game/street/civlilian_walk.hpp"
#include "tests/packages/autopilot/autopilot_fixture.hpp"

namespace autopilot_test {
namespace {

// A walker standing in the lane: the look-ahead rays pass through walkers, but the autopilot
// still stops short of it, never strikes it, and goes on once it has gone.
TEST_F(AutopilotTest, StopsShortOfAWalkerInItsPath) {
  cb::SceneObject* walker = nullptr;
  build([&](cb::Scene& s) {
    walker = &game::buildWalker(s, 9);
    walker->setPosition({4, 0, 62.5f});
  });
  pilot->driveTo({4, 0, 95});
  seconds(25);
  EXPECT_LT(bus->speedKmh(), 0.5f);
  EXPECT_LT(front(), 62.5f - 0.5f);
  EXPECT_EQ(pilot->hold(), cb::AutopilotHold::Traffic);
  EXPECT_FALSE(walker->get<game::CivlilianWalk>()->down());
  walker->setActive(false);
  EXPECT_TRUE(arrives(40));
}

}  // namespace
}  // namespace autopilot_test
