/*
 * Runs the sound manager inside a small engine with a null audio backend and judges it by the
 * voices that are playing, filtered by clip name. Loading MainMenu creates the manager, which
 * publishes itself as SoundManager::instance; the tests then set volumes on the shared GameManager
 * and call the play methods. Stored settings go through a temporary store that the fixture makes
 * current. A test therefore opens the menu before it uses the instance.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/audio/audio.hpp"
#include "engine/core/core.hpp"
#include "engine/store/settings_store.hpp"
#include "game/state/game_manager.hpp"
#include "game/state/settings_keys.hpp"
#include "game/state/sound_manager.hpp"
#include "game/state/sound_manager_object.hpp"
#include "game/state/sound_names.hpp"
#include "game/state/volume_settings.hpp"
#include "tests/packages/temp_dir.hpp"

namespace {

using game::GameManager;
using game::SoundManager;
namespace sounds = game::sounds;

constexpr double kFrame = 1.0 / 60;

class SoundManagerTest : public ::testing::Test {
 protected:
  // The members are built before this body runs, so the store is already open when it becomes
  // current.
  SoundManagerTest() {
    GameManager::resetForTests();
    cb::SettingsStore::setCurrent(store.get());
    engine.addSystem(&audio);
    engine.registerScene("MainMenu", [](cb::Scene& s) { game::makeSoundManager(s); });
    engine.registerScene("GamePlay", [](cb::Scene& s) { s.create("City"); });
  }
  // Runs before the members are destroyed, so the current-store pointer is cleared while the store
  // still exists.
  ~SoundManagerTest() override { cb::SettingsStore::setCurrent(nullptr); }

  void openMenu() {
    engine.loadSceneNow("MainMenu");
    engine.runFrame(kFrame);
  }

  // The voices of the named clips that sound now.
  std::vector<cb::VoiceInfo> voicesOf(std::initializer_list<std::string_view> clips) const {
    std::vector<cb::VoiceInfo> out;
    for (auto& v : audio.playingVoices())
      if (std::find(clips.begin(), clips.end(), v.clip->name()) != clips.end()) out.push_back(v);
    return out;
  }
  // A click may come from either clip, so both are counted and the tests don't depend on which one
  // was picked.
  std::vector<cb::VoiceInfo> clicks() const {
    return voicesOf({sounds::kClick, sounds::kClickSoft});
  }
  std::vector<cb::VoiceInfo> menuMusic() const { return voicesOf({sounds::kMusicMenu}); }
  std::vector<cb::VoiceInfo> gamePlayMusic() const {
    return voicesOf({sounds::kMusicCruise, sounds::kMusicRush, sounds::kMusicNight});
  }

  // Declaration order matters: members die in reverse, so the engine goes before the audio system
  // it was given, and the store before the directory that holds its file.
  cb::test::ScratchDir dir;
  std::unique_ptr<cb::SettingsStore> store = cb::SettingsStore::open(dir.path() / "settings.db");
  cb::AudioSystem audio{cb::AudioBackend::Null};
  cb::Engine engine;
};

TEST_F(SoundManagerTest, EffectsPlayAtTheSoundVolumeAndExactlyZeroPlaysNothing) {
  openMenu();
  struct Case {
    float volume;
    bool plays;
  };
  for (Case c : {Case{0.0f, false}, Case{-0.5f, false}, Case{0.01f, true}, Case{1.0f, true}}) {
    SCOPED_TRACE(c.volume);
    GameManager::Instance()->soundVolume = c.volume;
    SoundManager::instance->playClickButtonSound();
    auto playing = clicks();
    ASSERT_EQ(playing.size(), c.plays ? 1u : 0u);
    if (c.plays) {
      EXPECT_FLOAT_EQ(playing[0].params.volume, c.volume);
    }
    // Silences this case's click so that the next count covers only its own press.
    SoundManager::instance->buttonClickSource->stop();
  }
}

TEST_F(SoundManagerTest, ANewEffectCutsOffItsOwnKindOnlyAndZeroVolumeLeavesOnePlaying) {
  openMenu();
  auto* sm = SoundManager::instance.get();
  GameManager::Instance()->soundVolume = 0.5f;
  sm->playClickButtonSound();
  sm->playClickButtonSound();
  sm->playWhoosSound();
  sm->playWhoosSlideSound();
  // Two presses leave one voice because the second replaces the first, while the whoosh and the
  // slide whoosh keep one voice each beside it.
  EXPECT_EQ(clicks().size(), 1u);
  EXPECT_EQ(voicesOf({sounds::kWhoosh, sounds::kWhooshSoft}).size(), 1u);
  EXPECT_EQ(voicesOf({sounds::kSlideWhoosh}).size(), 1u);

  GameManager::Instance()->soundVolume = 0;
  sm->playClickButtonSound();
  EXPECT_EQ(clicks().size(), 1u) << "a zero-volume press does not stop the click that plays";
}

TEST_F(SoundManagerTest, MenuMusicAtTheSourceVolumeGamePlayMusicAtSevenTenthsOfTheMusicVolume) {
  openMenu();
  auto* sm = SoundManager::instance.get();
  auto menu = menuMusic();
  ASSERT_EQ(menu.size(), 1u);
  EXPECT_FLOAT_EQ(menu[0].params.volume, sm->mainMenuGamePlayBGSource->volume);

  struct Case {
    float music, heard;
  };
  // The music volume is scaled by 0.7: 1.0 is heard as 0.7, and 0.5 as 0.35. The second pass
  // starts while the first track still plays, so a missing stop would show as two voices.
  for (Case c : {Case{1.0f, 0.7f}, Case{0.5f, 0.35f}}) {
    GameManager::Instance()->musicVolume = c.music;
    sm->playGamePlayBGMusic();
    EXPECT_TRUE(menuMusic().empty());
    auto play = gamePlayMusic();
    ASSERT_EQ(play.size(), 1u) << "the music source is stopped before each start";
    EXPECT_FLOAT_EQ(play[0].params.volume, c.heard);
  }
}

TEST_F(SoundManagerTest, SoundOffAtCreationPausesAllOutputAndStartsNoMusic) {
  struct Case {
    int soundOff;
    bool paused;
  };
  for (Case c : {Case{1, true}, Case{0, false}}) {
    SCOPED_TRACE(c.soundOff);
    store->setInt(game::keys::SoundOff, c.soundOff);
    // Starts from the opposite of the expected state; for the sound-off case the output is running
    // beforehand.
    audio.setPaused(!c.paused);  // the creation must set it either way
    {
      // A new engine for each case makes the manager afresh under the setting just stored, and the
      // inner scope destroys it before the next case.
      cb::Engine fresh;
      fresh.addSystem(&audio);
      fresh.registerScene("MainMenu", [](cb::Scene& s) { game::makeSoundManager(s); });
      fresh.loadSceneNow("MainMenu");
      EXPECT_EQ(audio.paused(), c.paused);
      EXPECT_EQ(menuMusic().size(), c.paused ? 0u : 1u);
    }
  }
}

TEST_F(SoundManagerTest, ASecondMenuLoadKeepsOneSoundManagerAndDoesNotRestartTheMusic) {
  openMenu();
  SoundManager* first = SoundManager::instance.get();
  auto music = menuMusic();
  ASSERT_EQ(music.size(), 1u);

  // The change of scene takes effect in the frame that follows, unlike loadSceneNow.
  engine.loadScene("GamePlay");
  engine.runFrame(kFrame);
  ASSERT_EQ(engine.activeScene()->name(), "GamePlay");
  EXPECT_EQ(SoundManager::instance.get(), first);
  engine.loadScene("MainMenu");
  engine.advance(0.5, kFrame);

  // The second menu load runs makeSoundManager again, so by now the extra manager must be gone and
  // the first still published.
  EXPECT_EQ(engine.findObjectsOfType<SoundManager>().size(), 1u);
  EXPECT_EQ(SoundManager::instance.get(), first);
  auto now = menuMusic();
  ASSERT_EQ(now.size(), 1u);
  EXPECT_EQ(now[0].id, music[0].id);
  // A voice restarted by the second load could have played for half a second at most; the original
  // also has the earlier frames behind it.
  EXPECT_GT(now[0].time, 0.5);
}

TEST_F(SoundManagerTest, VolumeSlidersAreSavedAndHeardAtOnce) {
  // Nothing has been stored yet, so both volumes fall back to full.
  EXPECT_FLOAT_EQ(game::storedSoundVolume(), 1.0f);
  EXPECT_FLOAT_EQ(game::storedMusicVolume(), 1.0f);
  openMenu();
  GameManager* gm = GameManager::Instance();
  // Differs from the 0.25 saved below, so the click's volume tells whether it played before or
  // after the change.
  gm->soundVolume = 0.8f;

  game::saveVolumeSliders(0.25f, 0.4f);
  auto click = clicks();
  ASSERT_EQ(click.size(), 1u);
  EXPECT_FLOAT_EQ(click[0].params.volume, 0.8f) << "the save click sounds before the change";
  EXPECT_FLOAT_EQ(store->getFloat(game::keys::SoundValue), 0.25f);
  EXPECT_FLOAT_EQ(store->getFloat(game::keys::MusicValue), 0.4f);
  EXPECT_FLOAT_EQ(gm->soundVolume, 0.25f);
  EXPECT_FLOAT_EQ(gm->musicVolume, 0.4f);

  // The stored and shared values change at once, but the playing voice is checked only after a
  // frame has run.
  engine.runFrame(kFrame);
  auto music = menuMusic();
  ASSERT_EQ(music.size(), 1u);
  EXPECT_FLOAT_EQ(music[0].params.volume, 0.4f) << "the playing music follows the slider";

  game::applyVolumeSliders(0.0f, 1.0f);
  // A stored zero must come back as zero and not be taken for a missing entry, which would read as
  // 1.
  EXPECT_FLOAT_EQ(game::storedSoundVolume(), 0.0f);
  EXPECT_FLOAT_EQ(game::storedMusicVolume(), 1.0f);
}

TEST_F(SoundManagerTest, AnEmptyClipListIsReportedOnceAndPlaysNothing) {
  openMenu();
  auto* sm = SoundManager::instance.get();
  sm->buttonClickSounds.clear();
  // With the volume at 0 the press would be silent anyway and the empty list would prove nothing.
  GameManager::Instance()->soundVolume = 1;
  cb::LogCapture log;
  sm->playClickButtonSound();
  sm->playClickButtonSound();
  EXPECT_TRUE(clicks().empty());
  EXPECT_EQ(log.count("click has no clips"), 1);
}

}  // namespace
