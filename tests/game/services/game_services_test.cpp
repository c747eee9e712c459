/*
 * Puts the real services into an engine and follows them through scene changes. The first scene's
 * builder adds music, ads and analytics each time it runs, and the test checks that coming back to
 * it leaves one of each manager. What is on screen is judged by the ad view objects, which the
 * test counts by name.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio.hpp"
#include "engine/core/core.hpp"
#include "engine/input/input_system.hpp"
#include "engine/store/settings_store.hpp"
#include "engine/ui/ui.hpp"
#include "game/services/ads_manager.hpp"
#include "game/services/analytics_init.hpp"
#include "game/services/game_services.hpp"
#include "game/state/sound_manager.hpp"
#include "game/state/sound_names.hpp"
#include "tests/packages/temp_dir.hpp"

namespace {

constexpr double kFrame = 1.0 / 60;

// A run of the game as the app sets it up, with the first scene's services and an empty level.
class GameServicesTest : public ::testing::Test {
 protected:
  // Services attach before the scenes load, because the first scene's builder relies on them. The
  // engine is declared after the store, input, audio and services, so it is destroyed while they
  // still exist.
  GameServicesTest() {
    cb::SettingsStore::setCurrent(store.get());
    engine.addSystem(&input);
    engine.addSystem(&ui);
    engine.addSystem(&audio);
    services.attach(engine);
    engine.registerScene("MainMenu", game::addFirstSceneServices);
    engine.registerScene("GamePlay", [](cb::Scene& s) { s.create("City"); });
  }
  ~GameServicesTest() override { cb::SettingsStore::setCurrent(nullptr); }

  std::size_t viewsNamed(std::string_view name) {
    std::size_t n = 0;
    // Counts only direct children that are active in the hierarchy, so a hidden banner is left
    // out. Before the root exists the answer is 0.
    if (auto* root = engine.findByPath("/AdViews"))
      for (auto* c : root->children()) n += c->name == name && c->activeInHierarchy();
    return n;
  }

  cb::test::ScratchDir dir;
  std::unique_ptr<cb::SettingsStore> store = cb::SettingsStore::open(dir.path() / "settings.db");
  cb::InputSystem input;
  cb::AudioSystem audio{cb::AudioBackend::Null};
  game::GameServices services{dir.path()};
  cb::Engine engine;
  cb::ui::UiSystem ui{engine};
};

TEST_F(GameServicesTest, TheFirstSceneStartsMusicAdsAndAnalyticsOnceAcrossLoads) {
  engine.loadSceneNow("MainMenu");
  engine.advance(2.0, kFrame);
  ASSERT_TRUE(game::SoundManager::instance);
  ASSERT_TRUE(game::AdsManager::instance);
  EXPECT_TRUE(audio.isClipPlaying(game::sounds::kMusicMenu));
  EXPECT_EQ(viewsNamed("Banner"), 1u) << "the top banner is on screen, the rectangle hidden";
  services.analytics().waitForChecks();
  EXPECT_EQ(engine.findObjectOfType<game::AnalyticsInit>()->app->load(),
            &services.analytics().app());

  // The second pass runs the first scene's builder again, with the managers from the first visit
  // still alive.
  for (const char* scene : {"GamePlay", "MainMenu"}) {
    engine.loadScene(scene);
    engine.advance(2.0, kFrame);
  }
  EXPECT_EQ(engine.findObjectsOfType<game::SoundManager>().size(), 1u);
  EXPECT_EQ(engine.findObjectsOfType<game::AdsManager>().size(), 1u);
  EXPECT_EQ(viewsNamed("Banner"), 1u);

  game::AdsManager::instance->ShowBanner1();
  store->setInt("interstitialMoments",
                1);  // past the install's first level choice, which shows none
  game::AdsManager::instance->Show_Interstitial();  // a restart from the pause panel
  engine.loadScene("GamePlay");
  engine.runFrame(kFrame);
  engine.runFrame(kFrame);
  // Both banners and the interstitial were opened in the menu, yet they are still up in the new
  // scene: a scene change doesn't take the ad views down.
  EXPECT_EQ(viewsNamed("Banner"), 2u);
  EXPECT_EQ(viewsNamed("FullScreenAd"), 1u);
}

}  // namespace
