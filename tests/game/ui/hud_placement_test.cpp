/*
 * Checks how the HUD's fuel button pulse and tap ring look on screen. Each test gets a freshly
 * built HUD without map cameras, drives it by whole frames, then measures the result in screen or
 * canvas terms. Rings are counted only while active, so one that has faded out and been switched
 * off or removed no longer shows up.
 */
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
    for (auto* child : hud.canvas->children())
      n += child->name == "TouchRing" && child->activeSelf();
    return n;
  }
};

// The empty-tank pulse swells the fuel button about its centre, not its left edge.
TEST_F(HudPlacement, TheFuelButtonPulsesAboutItsCentre) {
  const glm::vec2 centre = ui.screenCentre(hud.fuelBtn->object());
  auto* rect = hud.fuelBtn->object().get<cb::ui::RectTransform>();
  const float width = rect->screenRect().width();
  hud.animationOfFuelBtn->play();
  for (int i = 0; i < 20; ++i) frame();
  EXPECT_GT(rect->screenRect().width(), width * 1.1f);
  // Swelling from the left edge would shift the centre by half the growth: 100 wide becoming 110
  // moves it by 5, far past the half unit allowed.
  EXPECT_NEAR(glm::distance(ui.screenCentre(hud.fuelBtn->object()), centre), 0, 0.5f);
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
