#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/runtime.hpp"
#include "engine/core/core.hpp"
#include "game/scenes/hud/hud_preview.hpp"
#include "tests/support/offscreen_run.hpp"

namespace {

namespace fs = std::filesystem;

// The HUD drawn offscreen in every state the player meets. Pictures go to $CITYBUS_HUD_SHOTS when
// set (that is how docs/screenshots/hud*.png are made), else to a temporary folder.
TEST(HudScreenshots, DrawsTheHudAndEachPanelOverTheStreet) {
  testsupport::OffscreenRun offscreen("hud-shots");
  if (!offscreen.drawing()) GTEST_SKIP() << "no GL context on this machine";
  app::Runtime& run = offscreen.run();
  fs::path out = offscreen.shotsDir("CITYBUS_HUD_SHOTS");

  struct Shot {
    game::HudPreview show;
    const char* file;
    float cardWidth;  // of the panel's white card in the middle; 0 for none
  };
  const Shot shots[] = {
      {game::HudPreview::Play, "hud.png", 0},
      {game::HudPreview::Pause, "hud-pause.png", 540},
      {game::HudPreview::Objective, "hud-objective.png", 680},
      {game::HudPreview::TaskComplete, "hud-complete.png", 600},
      {game::HudPreview::TaskFailed, "hud-failed.png", 620},
      {game::HudPreview::Lose, "hud-lose.png", 520},
      {game::HudPreview::Fuel, "hud-fuel.png", 580},
      {game::HudPreview::Loading, "hud-loading.png", 0},
      {game::HudPreview::BigMap, "hud-bigmap.png", 0},
  };
  for (const Shot& shot : shots) {
    SCOPED_TRACE(shot.file);
    std::string name = std::string("HudPreview-") + shot.file;
    game::HudObjects hud;
    run.engine().registerScene(name,
                               [&](cb::Scene& s) { hud = game::buildHudPreview(s, shot.show); });
    ASSERT_TRUE(run.engine().loadSceneNow(name));
    if (shot.show == game::HudPreview::Play)
      hud.messageSystem->showMessage("Paid Toll Tax is:  -100");
    for (int i = 0; i < 45; ++i) run.frame();  // panels have come in
    ASSERT_TRUE(run.renderer()->screenshot((out / shot.file).string()));
    cb::Image frame = run.renderer()->readFrame();
    ASSERT_GT(frame.width, 0);
    auto at = [&](float fx, float fy) {
      auto* p =
          frame.pixel(static_cast<int>(fx * frame.width), static_cast<int>(fy * frame.height));
      return glm::vec3(p[0], p[1], p[2]) / 255.0f;
    };
    if (shot.show == game::HudPreview::Play) {
      glm::vec3 pause = at((1280 - 24 - 36) / 1280.0f, (20 + 10) / 720.0f);  // the dark chip's top
      EXPECT_LT(pause.r, 0.25f);
      glm::vec3 sky = at(0.5f, 0.3f);
      EXPECT_GT(sky.b, sky.r);
    } else if (shot.cardWidth > 0) {
      glm::vec3 card =
          at(0.5f - (shot.cardWidth * 0.5f - 14) / 1280, 0.5f);  // inside the card's left edge
      EXPECT_GT(card.r + card.g + card.b, 2.7f);
      glm::vec3 dimmed = at(0.02f, 0.5f);  // the street behind, darkened
      EXPECT_LT(dimmed.r + dimmed.g + dimmed.b, 1.2f);
    }
  }
}

}  // namespace
