/*
 * Presses a simulated Escape key in a small scene and checks which operation of the controller, if
 * either, the back key calls. addPauseBackKey joins the key to the controller and the two panels;
 * the Input singleton holds the key state and the engine's frames carry it to the handler. The
 * panels and the time scale must be set before the press, because they decide between pausing,
 * resuming and doing nothing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/core.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_system.hpp"
#include "game/menu/back_key.hpp"

namespace {

constexpr double kFrame = 1.0 / 60;

// Stands for the gameplay controller: records the operations the key calls by name.
struct Recorder : cb::Behaviour {
  std::vector<std::string> calls;
  void pauseBtnClick() { calls.push_back("pauseBtnClick"); }
  void resumeBtnClick() { calls.push_back("resumeBtnClick"); }
  void operations(cb::Operations& ops) override {
    ops.add("pauseBtnClick", &Recorder::pauseBtnClick);
    ops.add("resumeBtnClick", &Recorder::resumeBtnClick);
  }
};

class BackKeyTest : public ::testing::Test {
 protected:
  cb::InputSystem input;
  cb::Engine engine;
  Recorder* controller = nullptr;
  cb::SceneObject *pausePnl = nullptr, *loadingPnl = nullptr;

  BackKeyTest() {
    cb::Log::get().setEcho(false);
    cb::Input::get().reset();
    engine.addSystem(&input);
    engine.registerScene("GamePlay", [this](cb::Scene& s) {
      auto& root = s.create("GamePlayController");
      controller = root.add<Recorder>();
      pausePnl = &s.create("PausePnl");
      loadingPnl = &s.create("LoadingPnl");
      game::addPauseBackKey(root, *controller, pausePnl, loadingPnl);
    });
    engine.loadSceneNow("GamePlay");
    engine.runFrame(kFrame);
  }
  // Input is shared by the whole process, and the holding test ends with Escape still down, so the
  // key state must not reach the next test.
  ~BackKeyTest() override { cb::Input::get().reset(); }

  // One press and release of Escape, as the desktop's back key.
  void pressBack() {
    cb::Input::get().setKey("Escape", true);
    engine.runFrame(kFrame);
    cb::Input::get().setKey("Escape", false);
    engine.runFrame(kFrame);
  }
};

// A scale of 8 still pauses while 0.001 does nothing, so the key tells driving from a slowed game
// by more than a nonzero scale. Loading wins over a shown pause panel.
TEST_F(BackKeyTest, PausesWhileDrivingResumesFromThePausePanelAndKeepsOutOfOtherPanels) {
  struct Case {
    const char* name;
    bool pauseShown, loadingShown;
    double timeScale;
    std::vector<std::string> calls;
  } cases[] = {
      {"driving", false, false, 1, {"pauseBtnClick"}},
      {"driving at the testing speed", false, false, 8, {"pauseBtnClick"}},
      {"paused", true, false, 0, {"resumeBtnClick"}},
      {"a panel slowed time", false, false, 0.001, {}},
      {"the next scene is loading", false, true, 1, {}},
      {"loading from the pause panel", true, true, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    controller->calls.clear();
    pausePnl->setActive(c.pauseShown);
    loadingPnl->setActive(c.loadingShown);
    engine.setTimeScale(c.timeScale);
    pressBack();
    EXPECT_EQ(controller->calls, c.calls);
  }
}

TEST_F(BackKeyTest, HoldingTheKeyCountsOnce) {
  pausePnl->setActive(false);
  loadingPnl->setActive(false);
  cb::Input::get().setKey("Escape", true);
  for (int i = 0; i < 5; ++i) engine.runFrame(kFrame);
  EXPECT_EQ(controller->calls, std::vector<std::string>{"pauseBtnClick"});
}

}  // namespace
