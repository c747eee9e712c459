/*
 * Runs small UI behaviours in a test engine and pins down what their progress is counted in:
 * physics steps, game time, frames or real time. The tests build a scene, keep raw pointers to the
 * objects they made, drive the engine by frames of a chosen length and compare its state with
 * worked numbers. Building a scene already runs one 1/60 s frame, so baselines are taken
 * afterwards or allow for it. The touch helper runs a frame per call too, which the staged load
 * and touch effect counts depend on.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>

#include "engine/device/device.hpp"
#include "game/ui/fun_object_set_active.hpp"
#include "game/ui/loadiing_bar.hpp"
#include "game/ui/on_show_on_hide.hpp"
#include "game/ui/quit.hpp"
#include "game/ui/rotate.hpp"
#include "game/ui/rotate_bike_menu.hpp"
#include "game/ui/rotatethis.hpp"
#include "game/ui/touch_action.hpp"
#include "tests/engine/ui/ui_fixture.hpp"

namespace {

using SmallBehaviours = uitest::UiTest;

// The angle and axis between two rotations, as one rotation.
glm::quat turnOf(cb::SceneObject& o) { return o.localRotation(); }

// A quaternion and its negative are the same turn, so the sign of the dot product is dropped. The
// dot is the cosine of half the angle between the two, so 1e-5 lets through an error of about half
// a degree.
void expectTurn(const glm::quat& q, float degrees, glm::vec3 axis) {
  const glm::quat want = glm::angleAxis(glm::radians(degrees), axis);
  EXPECT_NEAR(std::abs(glm::dot(q, want)), 1.0f, 1e-5f) << "wanted " << degrees << " degrees";
}

TEST_F(SmallBehaviours, TheTurntableTakesTheFirstAxisSetAndForwordBeatsReverse) {
  struct Case {
    bool xx, yy, zz, reverse, forword;
    float degrees;  // after one second (50 physics steps) at 50 degrees a second
    glm::vec3 axis;
  };
  // In the first row x and y are both set with reverse alone, so it turns +50 about x and y is
  // ignored. The fifth has both directions on and gets forword's -50. The last has no axis set, so
  // nothing turns and the axis listed is a filler for a zero angle.
  const Case cases[] = {
      {true, true, false, true, false, 50, {1, 0, 0}},
      {true, false, false, false, false, 0, {1, 0, 0}},
      {true, true, false, false, false, 0, {1, 0, 0}},  // an earlier axis with no direction holds
                                                        // still
      {false, true, false, false, true, -50, {0, 1, 0}},
      {false, false, true, true, true, -50, {0, 0, 1}},
      {false, false, false, true, true, 0, {0, 1, 0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message()
                 << k.xx << k.yy << k.zz << " reverse " << k.reverse << " forword " << k.forword);
    game::rotateBikeMenu* table = nullptr;
    build([&](cb::Scene& s) {
      table = s.create("Turntable").add<game::rotateBikeMenu>();
      table->xx = k.xx, table->yy = k.yy, table->zz = k.zz, table->reverse = k.reverse,
      table->forword = k.forword;
    });
    const glm::quat before = turnOf(table->object());
    // One second in 0.02 s steps is 50 steps of one degree. Multiplying by the inverse of the
    // earlier rotation leaves just the turn made here.
    engine.advance(1.0, 0.02);
    expectTurn(glm::inverse(before) * turnOf(table->object()), k.degrees, k.axis);
  }
}

// Rotate counts seconds of game time; rotatethis counts frames, whatever their length.
TEST_F(SmallBehaviours, SpinnersTurnBySecondsOrByFrames) {
  game::Rotate* coin = nullptr;
  cb::SceneObject* spinner = nullptr;
  cb::ui::RectTransform* uiSpinner = nullptr;
  build([&](cb::Scene& s) {
    auto& c = s.create("Coin");
    c.setEulerAngles({0, 10, 0});
    coin = c.add<game::Rotate>();
    spinner = &s.create("Wheel");
    spinner->add<game::rotatethis>();
    auto& canvas = uitest::canvas(s, "Canvas");
    auto& icon = uitest::element(s, canvas, "Loading", {});
    icon.add<game::rotatethis>();
    uiSpinner = icon.get<cb::ui::RectTransform>();
  });
  EXPECT_NEAR(coin->angle.y, 10 + 100.0f / 60, 1e-3f);
  const glm::quat wheel = spinner->localRotation();
  const float icon = uiSpinner->rotation;
  // These 30 frames last one second in all, so the coin gains 100 degrees. The wheels gain one
  // degree a frame, although these frames are twice as long as the one run by build.
  for (int i = 0; i < 30; ++i) engine.runFrame(1.0 / 30);
  EXPECT_NEAR(coin->angle.y, 10 + 100.0f / 60 + 100, 1e-2f);
  expectTurn(glm::inverse(wheel) * spinner->localRotation(), 30, {0, 0, 1});
  EXPECT_FLOAT_EQ(uiSpinner->rotation - icon, 30);
}

TEST_F(SmallBehaviours, TheLoadingBarAsksForTheNextSceneOnceInTheStepItFills) {
  cb::ui::Image* bar = nullptr;
  game::LoadiingBar* loading = nullptr;
  build([&](cb::Scene& s) {
    auto& c = uitest::canvas(s, "Canvas");
    auto& b = uitest::image(s, c, "Bar", {});
    bar = b.get<cb::ui::Image>();
    bar->fillAmount = 0;
    loading = b.add<game::LoadiingBar>();
  });
  int loads = 0;
  engine.registerScene("Next", [&](cb::Scene&) { ++loads; });
  ASSERT_EQ(loading->fillimage.get(), bar);
  const std::int64_t firstStep = engine.time().physicsStepCount;
  // One physics step a frame; the load happens at the end of the frame that asks for it.
  while (loads == 0 && engine.time().physicsStepCount - firstStep < 200) {
    EXPECT_LT(bar->fillAmount, 1.0f);
    engine.runFrame(0.02);
  }
  // At 0.009 a step, 111 steps reach 0.999 and the 112th reaches 1.008, so that step fills the bar
  // and asks for the load.
  EXPECT_EQ(engine.time().physicsStepCount - firstStep, 112);
  EXPECT_EQ(loads, 1);
  engine.advance(1.0, 0.02);
  EXPECT_EQ(loads, 1);
}

TEST_F(SmallBehaviours, BehindAStagedLoadTheBarFillsFromWhereItStoodAndAsksForNothing) {
  cb::ui::Image* bar = nullptr;
  cb::SceneObject* layer = nullptr;
  build([&](cb::Scene& s) {
    layer = &uitest::canvas(s, "Loading");
    auto& b = uitest::image(s, *layer, "Bar", {});
    bar = b.get<cb::ui::Image>();
    bar->fillAmount = 0;
    b.add<game::LoadiingBar>();
  });
  // The level's stages weigh 1, 1 and 2, its wake 1. Each builds a full-screen button in front,
  // which must take no tap while the scene is half built.
  int clicks = 0, nextLoads = 0;
  engine.registerScene("Next", [&](cb::Scene&) { ++nextLoads; });
  engine.registerStagedScene("Level", [&](cb::Scene& s) {
    auto part = [&](const char* name, double weight) {
      // The name is captured by copy because part has returned by the time the stage runs, and a
      // reference to its parameter would dangle.
      return cb::SceneStage{name, weight, [&, name] {
                              auto& c = uitest::canvas(s, std::string("Canvas") + name, 50);
                              uitest::button(s, c, "Button", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {}})
                                  .get<cb::ui::Button>()
                                  ->onClick.addListener([&] { ++clicks; });
                            }};
    };
    return cb::StagedScene{{part("A", 1), part("B", 1), part("C", 2)}, 1};
  });
  // The bar has filled a little by itself: 30 steps of 0.009.
  for (int i = 0; i < 30; ++i) engine.runFrame(0.02);
  EXPECT_NEAR(bar->fillAmount, 0.27f, 1e-4f);
  ASSERT_TRUE(engine.loadScene("Level", layer));
  engine.runFrame(0.02);  // the load begins at its end
  const float from = bar->fillAmount;

  const glm::vec2 middle{640, 360};
  touch(middle, cb::TouchPhase::Began);
  // The weights sum to 5 and each frame runs one stage, so 1/5, 2/5 and 4/5 of the load are done
  // after the three frames. That share applies to what was left of the bar: from 0.28, one fifth
  // gives 0.28 + 0.72 * 0.2 = 0.424.
  EXPECT_NEAR(bar->fillAmount, from + (1 - from) * 0.2f, 1e-4f);
  touch(middle, cb::TouchPhase::Ended);
  EXPECT_NEAR(bar->fillAmount, from + (1 - from) * 0.4f, 1e-4f);
  frame();
  EXPECT_NEAR(bar->fillAmount, from + (1 - from) * 0.8f, 1e-4f);
  EXPECT_EQ(engine.activeScene()->name(), "Level");
  EXPECT_EQ(clicks, 0);
  // Behind a load the bar asks for no scene of its own.
  EXPECT_EQ(nextLoads, 0);
}

TEST_F(SmallBehaviours, TheBackKeyQuitsAndOtherKeysDoNot) {
  build([](cb::Scene& s) { s.create("Quitter").add<game::Quit>(); });
  key("Space");
  EXPECT_FALSE(engine.quitRequested());
  key("Escape");
  EXPECT_TRUE(engine.quitRequested());
}

TEST_F(SmallBehaviours, ShowAndHideHooksFollowTheObjectWhoeverSwitchesIt) {
  game::FunObjectSetActive* switcher = nullptr;
  game::OnShowOnHide* hooks = nullptr;
  build([&](cb::Scene& s) {
    auto& panel = s.create("Panel");
    switcher = panel.add<game::FunObjectSetActive>();
    hooks = panel.add<game::OnShowOnHide>();
  });
  // Shared with the listeners: the scene's teardown after the test hides the panel once more.
  auto seen = std::make_shared<std::string>();
  // The listeners join after build, so anything the hooks raise while the scene comes up stays out
  // of the record.
  hooks->onShow.addListener([seen] { *seen += "show "; });
  hooks->onHide.addListener([seen] { *seen += "hide "; });
  ASSERT_TRUE(cb::callOperation(*switcher, "SetActiveFalse"));
  EXPECT_FALSE(switcher->object().activeSelf());
  switcher->SetActiveTrue();
  EXPECT_TRUE(switcher->object().activeSelf());
  EXPECT_EQ(*seen, "hide show ");
}

class TouchEffects : public uitest::UiTest {
 protected:
  game::touchAction* action = nullptr;
  cb::SceneObject* canvasObject = nullptr;

  void make(bool withTemplate) {
    build([&](cb::Scene& s) {
      auto& c = uitest::canvas(s, "Canvas");
      canvasObject = &c;
      auto* action = c.add<game::touchAction>();
      if (withTemplate) {
        auto& ring = uitest::image(s, c, "Ring", {.size = {40, 40}});
        ring.setActive(false);
        action->particleTemplate = &ring;
      }
      this->action = action;
    });
  }
  // Effects carry the template's name, so the inactive template is told apart by its active flag.
  // An effect already marked for destruction counts as gone, even if it is still among the
  // children.
  int effects() const {
    int n = 0;
    for (auto* child : canvasObject->children())
      n += child->name == "Ring" && child->activeSelf() && !child->destroyPending();
    return n;
  }
};

TEST_F(TouchEffects, WithoutATemplateNothingIsMadeButEachTouchedFrameIsLogged) {
  make(false);
  cb::LogCapture log;
  touch({100, 200}, cb::TouchPhase::Began);
  frame();
  touch({100, 200}, cb::TouchPhase::Ended);
  frame();
  EXPECT_EQ(canvasObject->childCount(), 0);
  // The press, the resting frame and the lift log one line each; the last frame has no finger and
  // logs none. The position is stored only on the lift, so the first two lines still show zeros
  // and the third shows 100, 200.
  EXPECT_EQ(log.count("Touch Position : "), 3);
  EXPECT_EQ(log.count("Touch Position : (0.0, 0.0, 0.0)"), 2);
  EXPECT_TRUE(log.contains("Touch Position : (100.0, 200.0, 0.0)"));
}

// One effect a tap, where the finger came off, gone timeForDestory seconds of real time later
// (paused here); a finger resting on the screen makes none.
TEST_F(TouchEffects, ATapLeavesOneEffectWhereItLiftedUntilItsTimeIsUp) {
  make(true);
  engine.time().timeScale = 0;
  touch({300, 200}, cb::TouchPhase::Began);
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_EQ(effects(), 0);
  touch({320, 210}, cb::TouchPhase::Ended);
  EXPECT_EQ(effects(), 1);
  EXPECT_EQ(action->position, glm::vec3(320, 210, 0));
  frame();
  cb::SceneObject* effect = nullptr;
  for (auto* child : canvasObject->children())
    if (child->name == "Ring" && child->activeSelf()) effect = child;
  ASSERT_NE(effect, nullptr);
  const glm::vec2 centre = ui.screenCentre(*effect);
  EXPECT_NEAR(centre.x, 320, 0.5f);
  EXPECT_NEAR(centre.y, 210, 0.5f);
  // 0.6 s: 35 frames of 1/60 s after the lift is still inside it, 37 past it.
  for (int i = 0; i < 34; ++i) frame();
  EXPECT_EQ(effects(), 1);
  // Counting the frame run before the lookup, 35 have passed since the lift. The 36th falls on 0.6
  // s itself, where rounding could decide either way, so only the 37th, at about 0.617 s, is
  // checked.
  frame();
  frame();
  EXPECT_EQ(effects(), 0);
}

TEST_F(TouchEffects, CreationFillsTheScreenHalvesAndTheCamera) {
  make(false);
  const glm::ivec2 screen = cb::Device::get().screenSize();
  // Dividing by 2.0f keeps the half pixel of an odd screen size.
  EXPECT_EQ(action->width, screen.x / 2.0f);
  EXPECT_EQ(action->height, screen.y / 2.0f);
  EXPECT_EQ(action->position, glm::vec3(0));
}

}  // namespace
