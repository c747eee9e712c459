#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "app/driver.hpp"
#include "app/driver_input_commands.hpp"
#include "app/runtime.hpp"
#include "engine/core/core.hpp"
#include "tests/support/offscreen_run.hpp"

namespace {

// The sandbox drawn offscreen, as `citybus --headless --screenshot` does: the lit boxes and the
// panel must be there, and a tap through the driver must reach the panel's button.
TEST(Sandbox, DrawsTheSceneAndThePanelAndTakesATap) {
  testsupport::OffscreenRun offscreen("sandbox-e2e");
  if (!offscreen.drawing()) GTEST_SKIP() << "no GL context on this machine";
  app::Runtime& run = offscreen.run();
  run.engine().loadSceneNow("Sandbox");
  app::Driver driver(run.engine(), run.frameTime(), &run.store());
  driver.frameHook = [&run] { run.frame(); };
  app::addInputCommands(driver, run.ui());

  auto ask = [&](const nlohmann::json& r) {
    return nlohmann::json::parse(driver.handle(r.dump()));
  };
  ASSERT_EQ(ask({{"cmd", "frames"}, {"n", 5}})["ok"], true);
  ASSERT_EQ(ask({{"cmd", "tap"}, {"target", "/Canvas/Panel/Button"}})["ok"], true);
  ask({{"cmd", "frames"}, {"n", 2}});
  EXPECT_EQ(ask({{"cmd", "get"}, {"target", "#SandboxPanel"}, {"field", "clicks"}})["value"], 1);

  cb::Image frame = run.renderer()->readFrame();
  ASSERT_GT(frame.width, 0);
  auto at = [&](float fx, float fy) {
    auto* p = frame.pixel(static_cast<int>(fx * frame.width), static_cast<int>(fy * frame.height));
    return glm::vec3(p[0], p[1], p[2]) / 255.0f;
  };
  glm::vec3 panel = at(0.02f, 0.30f);  // the panel's white body at the left edge
  EXPECT_GT(panel.r, 0.85f);
  EXPECT_GT(panel.b, 0.85f);
  glm::vec3 bus = at(0.45f, 0.55f);  // the yellow bus, lit: red and green high, blue low
  EXPECT_GT(bus.r, 0.4f);
  EXPECT_GT(bus.g, 0.3f);
  EXPECT_LT(bus.b, 0.2f);
  glm::vec3 sky = at(0.5f, 0.05f);
  EXPECT_GT(sky.b, sky.r);
}

}  // namespace
