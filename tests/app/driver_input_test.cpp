/*
 * Drives taps, keys and touches through the driver's JSON commands and checks what reaches the UI
 * and the input state. The fixture builds an engine with input and UI systems, loads a small
 * canvas of buttons, runs one frame and then attaches the driver. A tap shows its effect in the
 * reply and in the click counter straight away, while keys and touches are read back only after
 * another frame has run.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/driver.hpp"
#include "app/driver_input_commands.hpp"
#include "engine/core/core.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_system.hpp"
#include "engine/ui/ui.hpp"

namespace {

using nlohmann::json;
namespace ui = cb::ui;

struct Counter : cb::Behaviour {
  int clicks = 0;
  void press() { ++clicks; }
  // The button finds this handler through the name registered here, the same one passed to
  // addPersistent.
  void operations(cb::Operations& ops) override { ops.add("press", &Counter::press); }
};

// Each button is 120 by 80, so neighbours placed 300 or 200 apart do not overlap; two given the
// same position cover each other exactly.
cb::SceneObject& button(cb::Scene& s, cb::SceneObject& parent, const std::string& name,
                        glm::vec2 at) {
  auto& o = s.create(name, &parent);
  auto* rt = o.add<ui::RectTransform>();
  rt->anchoredPosition = at;
  rt->sizeDelta = {120, 80};
  o.add<ui::Image>();
  o.add<ui::Button>();
  return o;
}

class DriverInputTest : public ::testing::Test {
 protected:
  cb::InputSystem input;
  cb::Engine engine;
  std::unique_ptr<ui::UiSystem> uiSystem;
  std::unique_ptr<app::Driver> driver;

  void SetUp() override {
    // The input state is reached through a global accessor, so keys left over from an earlier test
    // are cleared first.
    cb::Input::get().reset();
    engine.addSystem(&input);
    uiSystem = std::make_unique<ui::UiSystem>(engine);
    engine.addSystem(uiSystem.get());
    engine.registerScene("Hud", [](cb::Scene& s) {
      auto& canvas = s.create("Canvas");
      canvas.add<ui::Canvas>();
      canvas.add<ui::RectTransform>();
      auto* counter = canvas.add<Counter>();
      button(s, canvas, "Pause", {0, 0}).get<ui::Button>()->onClick.addPersistent(counter, "press");
      button(s, canvas, "Hidden", {300, 0}).setActive(false);
      button(s, canvas, "Locked", {-300, 0}).get<ui::Button>()->interactable = false;
      button(s, canvas, "Under", {0, 200});
      button(s, canvas, "Over", {0, 200});  // drawn later, so on top
    });
    engine.loadSceneNow("Hud");
    engine.runFrame(1.0 / 60);
    driver = std::make_unique<app::Driver>(engine, 1.0 / 60, nullptr);
    app::addInputCommands(*driver, *uiSystem);
  }
  void TearDown() override {
    // The driver goes before the UI system that its input commands were set up with.
    driver.reset();
    uiSystem.reset();
  }
  json ask(const json& req) { return json::parse(driver->handle(req.dump())); }
};

TEST_F(DriverInputTest, TapReachesAButtonOrSaysWhyNot) {
  EXPECT_EQ(ask({{"cmd", "tap"}, {"target", "/Canvas/Pause"}})["ok"], true);
  EXPECT_EQ(engine.findObjectOfType<Counter>()->clicks, 1);

  struct Case {
    const char* target;
    const char* why;
  };
  for (Case c :
       {Case{"/Canvas/Hidden", "hidden"}, Case{"/Canvas/Locked", "not interactable"},
        Case{"/Canvas/Under", "covered by /Canvas/Over"}, Case{"/Canvas/Nope", "no object"}}) {
    json r = ask({{"cmd", "tap"}, {"target", c.target}});
    EXPECT_EQ(r["ok"], false) << c.target;
    EXPECT_NE(r["error"].get<std::string>().find(c.why), std::string::npos) << r.dump();
  }
  // Still one click: none of the four refused taps fell through to Pause.
  EXPECT_EQ(engine.findObjectOfType<Counter>()->clicks, 1);
}

TEST_F(DriverInputTest, KeysAndTouchesArriveAtTheNextFrame) {
  EXPECT_EQ(ask({{"cmd", "key"}, {"name", "Up"}, {"action", "down"}})["ok"], true);
  // Without an action the key must still read as pressed in the next frame.
  EXPECT_EQ(ask({{"cmd", "key"}, {"name", "back"}})["ok"], true);
  engine.runFrame(1.0 / 60);
  EXPECT_FLOAT_EQ(cb::Input::get().axis("Vertical"), 1.0f);
  EXPECT_TRUE(cb::Input::get().keyDown("back"));
  // Up was held since its down command, so the axis returns to 0 only after this release and one
  // more frame.
  ask({{"cmd", "key"}, {"name", "Up"}, {"action", "up"}});
  engine.runFrame(1.0 / 60);
  EXPECT_FLOAT_EQ(cb::Input::get().axis("Vertical"), 0.0f);

  EXPECT_EQ(ask({{"cmd", "touch"}, {"x", 100}, {"y", 50}, {"phase", "began"}})["ok"], true);
  engine.runFrame(1.0 / 60);
  ASSERT_EQ(cb::Input::get().touchCount(), 1);
  EXPECT_EQ(cb::Input::get().touch(0)->position, glm::vec2(100, 50));

  // In turn: no name, an unknown action, a touch without y or phase, and an unknown phase.
  for (json bad : {json{{"cmd", "key"}}, json{{"cmd", "key"}, {"name", "A"}, {"action", "hold"}},
                   json{{"cmd", "touch"}, {"x", 1}},
                   json{{"cmd", "touch"}, {"x", 1}, {"y", 2}, {"phase", "tap"}}})
    EXPECT_EQ(ask(bad)["ok"], false) << bad.dump();
}

}  // namespace
