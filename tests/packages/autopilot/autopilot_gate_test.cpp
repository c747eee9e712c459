// The lanes a gate bars from the route: those its shut arm closes, and the narrowed ones too
// tight for the vehicle's width, only ahead of the vehicle.

#include <gtest/gtest.h>

#include "engine/core/core.hpp"
#include "packages/autopilot/autopilot_road_rules.hpp"

namespace {

TEST(AutopilotGate, BarsTheShutLanesAndTheNarrowOnesTooTightAhead) {
  cb::Log::get().setEcho(false);
  cb::Engine engine;
  bool open = true;
  engine.registerScene("Gate", [&open](cb::Scene& s) {
    auto* gate = s.create("Gate").add<cb::AutopilotGate>();
    gate->lanePoints = {{5, 0, 50}};
    gate->narrowPoints = {{1, 0, 50}};
    gate->narrowHalfWidth = 1.0f;
    gate->passable = [&open] { return open; };
  });
  ASSERT_TRUE(engine.loadSceneNow("Gate"));
  struct Case {
    const char* what;
    bool open;
    float halfWidth;
    float fromZ;
    std::size_t barred;
  };
  const Case cases[] = {
      {"open, a narrow car", true, 0.9f, 0, 0},          {"open, a wide bus", true, 1.25f, 0, 1},
      {"shut, a narrow car", false, 0.9f, 0, 1},         {"shut, a wide bus", false, 1.25f, 0, 2},
      {"shut, a wide bus past it", false, 1.25f, 60, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    open = c.open;
    std::vector<glm::vec3> avoid;
    cb::addShutGates(engine, {3, 0, c.fromZ}, {0, 0, 1}, c.halfWidth, avoid);
    EXPECT_EQ(avoid.size(), c.barred);
  }
}

}  // namespace
