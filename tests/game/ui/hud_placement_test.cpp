#include <gtest/gtest.h>

#include "game/scenes/hud/hud.hpp"
#include "tests/engine/ui/ui_fixture.hpp"

namespace {

class HudPlacement : public uitest::UiTest {
 protected:
  game::HudObjects hud;

  HudPlacement() {
    game::HudOptions options;
    options.mapCameras = false;
    build([&](cb::Scene& s) { hud = game::buildHud(s, options); });
  }
  int rings() const {
    int n = 0;
    for (auto* child : hud.canvas->children()) n += child->name == "TouchRing" && child->activeSelf();
    return n;
  }
};

// The empty-tank pulse keeps going with the game held at 0.001 behind the fuel panel, and stops
// at the button's own size when the tank is filled.
TEST_F(HudPlacement, TheFuelButtonPulsesDuringThePauseAndRewindsToItsSize) {
  game::UIAnimation* pulse = hud.animationOfFuelBtn.get();
  ASSERT_NE(pulse, nullptr);
  EXPECT_EQ(&pulse->object(), &hud.fuelBtn->object());
  auto* rect = hud.fuelBtn->object().get<cb::ui::RectTransform>();
  EXPECT_FALSE(pulse->isPlaying);
  EXPECT_EQ(rect->localScale, glm::vec3(1));

  engine.time().timeScale = 0.001;
  ASSERT_TRUE(cb::callOperation(*pulse, "Play"));
  float largest = 1;
  int shrinking = 0;
  for (int i = 0; i < 180; ++i) {
    const float before = rect->localScale.x;
    frame();
    largest = std::max(largest, rect->localScale.x);
    shrinking += rect->localScale.x < before;
  }
  EXPECT_NEAR(largest, 1.2f, 0.01f);
  EXPECT_GT(shrinking, 20);
  ASSERT_TRUE(cb::callOperation(*pulse, "Rewind"));
  frame();
  EXPECT_EQ(rect->localScale, glm::vec3(1));
}

TEST_F(HudPlacement, ATapLeavesAFadingRingThatGoesAgain) {
  EXPECT_FALSE(hud.touchRing->activeSelf());
  tap(centre("/HUD/MainCanvasButtons/PauseBtn"));
  ASSERT_EQ(rings(), 1);
  cb::SceneObject* ring = nullptr;
  for (auto* child : hud.canvas->children())
    if (child->name == "TouchRing" && child->activeSelf()) ring = child;
  const glm::vec2 at = ui.screenCentre(*ring);
  EXPECT_NEAR(glm::distance(at, centre("/HUD/MainCanvasButtons/PauseBtn")), 0, 1);
  auto* disc = ring->get<cb::ui::Image>();
  for (int i = 0; i < 20; ++i) frame();
  EXPECT_GT(ring->get<cb::ui::RectTransform>()->localScale.x, 1);
  EXPECT_LT(disc->color.a, 0.25f);
  for (int i = 0; i < 20; ++i) frame();
  EXPECT_EQ(rings(), 0);
}

}  // namespace
