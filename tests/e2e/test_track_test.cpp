/*
 * Runs the VehicleTestTrack scene headless and measures how far the bus travels under two kinds of
 * input. Requests go as JSON through the driver, whose frame hook runs the runtime's own frame,
 * and positions come back the same way. Each drive is a press, four seconds of advance and a
 * release, with the distance taken between two position readings. The second drive starts from a
 * reading taken after braking, so it cannot pass on the first one's travel.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "app/driver.hpp"
#include "app/driver_input_commands.hpp"
#include "app/runtime.hpp"
#include "engine/core/core.hpp"
#include "engine/input/input.hpp"

namespace {

using nlohmann::json;

// The bus on the test track, driven the way a player does: the keyboard, then a finger held on
// the on-screen accelerator, through the driver and the real frame loop.
TEST(TestTrack, TheBusDrivesWithTheKeyboardAndWithTheOnScreenPedals) {
  auto dir = std::filesystem::temp_directory_path() / ("track-e2e-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  // The input object is shared across the process, so keys or touches left by an earlier test must
  // not reach this bus.
  cb::Input::get().reset();
  app::Options options;
  options.headless = true;
  app::Runtime run(options, dir);
  run.engine().loadSceneNow("VehicleTestTrack");
  app::Driver driver(run.engine(), run.frameTime(), &run.store());
  driver.frameHook = [&run] { run.frame(); };
  app::addInputCommands(driver, run.ui());
  auto ask = [&](const json& r) { return json::parse(driver.handle(r.dump())); };
  json start = ask({{"cmd", "find"}, {"target", "/Bus"}})["position"];
  ask({{"cmd", "frames"}, {"n", 30}});
  ask({{"cmd", "key"}, {"name", "Up"}, {"action", "down"}});
  ask({{"cmd", "advance"}, {"seconds", 4}});
  ask({{"cmd", "key"}, {"name", "Up"}, {"action", "up"}});
  json afterKeys = ask({{"cmd", "find"}, {"target", "/Bus"}})["position"];
  auto moved = [](const json& a, const json& b) {
    // Height is left out, so a drop or bounce does not count: 6 along x and 8 along z give exactly
    // 10, which the strict comparison still rejects.
    float dx = b[0].get<float>() - a[0].get<float>(), dz = b[2].get<float>() - a[2].get<float>();
    return std::sqrt(dx * dx + dz * dz);
  };
  EXPECT_GT(moved(start, afterKeys), 10.0f) << afterKeys.dump();

  // Brake to a stop with the keyboard, then hold the on-screen accelerator.
  ask({{"cmd", "key"}, {"name", "Down"}, {"action", "down"}});
  ask({{"cmd", "advance"}, {"seconds", 4}});
  ask({{"cmd", "key"}, {"name", "Down"}, {"action", "up"}});
  ask({{"cmd", "frames"}, {"n", 10}});
  json stopped = ask({{"cmd", "find"}, {"target", "/Bus"}})["position"];

  json pedal = ask({{"cmd", "objects"}, {"type", "HoldButton"}});
  std::string acceleratorPath;
  // With several matching paths the last one listed wins.
  for (auto& o : pedal["objects"])
    if (o["path"].get<std::string>().find("Accelerator") != std::string::npos)
      acceleratorPath = o["path"];
  ASSERT_FALSE(acceleratorPath.empty()) << pedal.dump();
  cb::SceneObject* accelerator = run.engine().findByPath(acceleratorPath);
  ASSERT_NE(accelerator, nullptr);
  // Layout runs before the centre is read, because the touch is sent to that screen point and not
  // to the object.
  run.ui().layout();
  glm::vec2 at = run.ui().screenCentre(*accelerator);
  ask({{"cmd", "touch"}, {"x", at.x}, {"y", at.y}, {"phase", "began"}});
  ask({{"cmd", "advance"}, {"seconds", 4}});
  ask({{"cmd", "touch"}, {"x", at.x}, {"y", at.y}, {"phase", "ended"}});
  ask({{"cmd", "frames"}, {"n", 2}});
  json afterPedal = ask({{"cmd", "find"}, {"target", "/Bus"}})["position"];
  EXPECT_GT(moved(stopped, afterPedal), 10.0f) << afterPedal.dump();
  std::filesystem::remove_all(dir);
}

}  // namespace
