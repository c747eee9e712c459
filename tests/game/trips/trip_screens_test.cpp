/*
 * Drives three menu screens with no sound output: choosing a car, entering a name, and switching
 * the sound off and on. Each test starts with a new settings store in a scratch directory, builds
 * its screen as a small scene, calls the handlers directly, and reads back the stored keys, the
 * widgets and the pending scene load. Choices and stored values change at once, while removed car
 * copies and the emptied sound icon need a further frame, so it matters where frame() is called.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_system.hpp"
#include "engine/core/core.hpp"
#include "engine/store/settings_store.hpp"
#include "engine/ui/ui.hpp"
#include "game/state/settings_keys.hpp"
#include "game/trips/car_selection.hpp"
#include "game/trips/character_selection.hpp"
#include "game/trips/mainmenumanager.hpp"
#include "tests/packages/temp_dir.hpp"

namespace {

constexpr double kFrame = 1.0 / 60;

struct Settings {
  // dir comes first because opening the store uses its path; destruction runs in reverse, so the
  // store is closed before the directory object goes.
  cb::test::ScratchDir dir;
  std::unique_ptr<cb::SettingsStore> store = cb::SettingsStore::open(dir.path() / "settings.db");
  Settings() { cb::SettingsStore::setCurrent(store.get()); }
  // The current store is unset before the member is destroyed, so no pointer to a dead store stays
  // behind.
  ~Settings() { cb::SettingsStore::setCurrent(nullptr); }
};

class TripScreens : public ::testing::Test {
 protected:
  // Declared first so that a store is current before the engine exists and until after it is gone;
  // audio outlives the engine too, which is given its address.
  Settings settings;
  cb::AudioSystem audio{cb::AudioBackend::Null};
  cb::Engine engine;

  TripScreens() {
    engine.addSystem(&audio);
    // Build index 1 is where the name entry leads.
    engine.registerScene("Start", [](cb::Scene&) {});
    engine.registerScene("levelselection", [](cb::Scene&) {});
  }
  void frame() { engine.runFrame(kFrame); }
  cb::SceneObject* find(const std::string& path) { return engine.findByPath(path); }
};

// ---------------------------------------------------------------- the car screen

class CarScreen : public TripScreens {
 protected:
  int cars_ = 0;
  CarScreen() {
    engine.registerScene("CarSelection", [this](cb::Scene& s) {
      // Read when the scene is built, not when it is registered, so open() sets cars_ before
      // loading.
      const int cars = cars_;
      auto& root = s.create("CarSelection");
      auto* c = root.add<game::trips::CarSelection>();
      c->point = &s.create("Point", &root);
      c->point->setPosition({4, 0, 2});
      for (int i = 0; i < cars; ++i) {
        auto& car = s.create("Car" + std::to_string(i), &root);
        car.setActive(false);
        c->vehicles.push_back(&car);
      }
    });
  }
  game::trips::CarSelection* open(int cars) {
    cars_ = cars;
    engine.loadSceneNow("CarSelection");
    frame();
    return find("/CarSelection")->get<game::trips::CarSelection>();
  }
  // The name of the one car copy on the point after the frame's destroys.
  std::string shown() {
    // This frame lets the previous car's copy go; before it the point could still hold two. Odd
    // states come back as text, so a failed comparison tells what was found.
    frame();
    cb::SceneObject* point = find("/CarSelection/Point");
    if (!point || point->childCount() != 1)
      return "copies: " + std::to_string(point ? point->childCount() : -1);
    cb::SceneObject* copy = point->child(0);
    return copy->activeSelf() && copy->position() == point->position() ? copy->name
                                                                       : "hidden or misplaced";
  }
};

TEST_F(CarScreen, NextAndPreviousWrapRoundWithOneCarAndWithSeveral) {
  struct Step {
    const char* op;
    int id;
  };
  struct Case {
    int cars;
    std::vector<Step> steps;
  };
  // With three cars PrevCar goes from 0 round to 2, then 1; NextCar goes to 2, round to 0, then 1.
  // A lone car stays at 0 either way.
  const std::vector<Case> cases = {
      {1, {{"NextCar", 0}, {"PrevCar", 0}, {"PrevCar", 0}}},
      {3, {{"PrevCar", 2}, {"PrevCar", 1}, {"NextCar", 2}, {"NextCar", 0}, {"NextCar", 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cars);
    game::trips::CarSelection* screen = open(c.cars);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(shown(), "Car0");
    for (const Step& step : c.steps) {
      SCOPED_TRACE(step.op);
      if (std::string(step.op) == "NextCar") screen->NextCar();
      else screen->PrevCar();
      EXPECT_EQ(game::CarSelection::ID, step.id);
      EXPECT_EQ(shown(), "Car" + std::to_string(step.id));
    }
  }
}

TEST_F(CarScreen, OpeningTheScreenChoosesTheFirstCarAgainAndSelectLeadsToTheLevels) {
  // ID is static and outlives a screen, so 2 stands for a choice left from an earlier visit.
  game::CarSelection::ID = 2;
  game::trips::CarSelection* screen = open(3);
  EXPECT_EQ(game::CarSelection::ID, 0);
  EXPECT_EQ(shown(), "Car0");
  EXPECT_EQ(game::trips::CarSelection::Instance(), screen);
  screen->SelectButton();
  // No frame runs after the button, so the load is still a request and can be read here.
  EXPECT_EQ(engine.pendingSceneLoad(), "levelselection");
}

TEST_F(CarScreen, NoCarsToChooseFromLeavesTheChoiceAlone) {
  game::trips::CarSelection* screen = open(0);
  screen->NextCar();
  screen->PrevCar();
  EXPECT_EQ(game::CarSelection::ID, 0);
  EXPECT_EQ(screen->fgfgfg.get(), nullptr);
}

// ---------------------------------------------------------------- the name entry

TEST_F(TripScreens, AShortNameIsRefusedAndTheHintThenCountsAsAName) {
  engine.registerScene("Profile", [](cb::Scene& s) {
    auto& canvas = s.create("Canvas");
    canvas.add<cb::ui::Canvas>();
    canvas.add<cb::ui::RectTransform>();
    auto& field = s.create("NameInput", &canvas);
    field.add<cb::ui::RectTransform>();
    field.add<cb::ui::Image>();
    auto* input = field.add<cb::ui::InputField>();
    auto& text = s.create("Text", &field);
    text.add<cb::ui::RectTransform>();
    input->textComponent = text.add<cb::ui::Text>();
    auto& hint = s.create("Placeholder", &field);
    hint.add<cb::ui::RectTransform>();
    input->placeholder = hint.add<cb::ui::Text>();
    auto* coding = s.create("Profile").add<game::UIcoding>();
    coding->NameInput = input;
  });
  engine.loadSceneNow("Profile");
  frame();
  auto* coding = find("/Profile")->get<game::UIcoding>();
  auto* input = find("/Canvas/NameInput")->get<cb::ui::InputField>();
  input->setText("Ann");
  // Three letters are too few: no scene is requested, no name is stored, and the hint is written
  // to both the field and its placeholder.
  coding->StartGame("Rider trips");
  EXPECT_FALSE(engine.pendingSceneLoad().has_value());
  EXPECT_EQ(input->text(), "Enter Your Full Name");
  EXPECT_EQ(find("/Canvas/NameInput/Placeholder")->get<cb::ui::Text>()->text,
            "Enter Your Full Name");
  EXPECT_FALSE(settings.store->hasKey(game::keys::NickName));

  // The field is untouched since the refusal, so its text is now the 20-character hint, which is
  // accepted and stored with the mode. Scene 1 is levelselection, the second one registered by the
  // fixture.
  coding->StartGame("Rider trips");
  EXPECT_EQ(settings.store->getString(game::keys::NickName), "Enter Your Full Name");
  EXPECT_EQ(settings.store->getString(game::keys::Mode), "Rider trips");
  EXPECT_EQ(engine.pendingSceneLoad(), engine.sceneNames()[1]);
}

// ---------------------------------------------------------------- the main menu's sound switch

class TripMenu : public TripScreens {
 protected:
  game::mainmenumanager* menu = nullptr;
  cb::ui::Image* souns = nullptr;
  void open() {
    engine.registerScene("Mainmenu", [](cb::Scene& s) {
      auto* m = s.create("Mainmenu").add<game::mainmenumanager>();
      auto& icon = s.create("Souns");
      m->souns = icon.add<cb::ui::Image>();
      m->cashtext = s.create("Cash").add<cb::ui::Text>();
    });
    engine.loadSceneNow("Mainmenu");
    frame();
    menu = find("/Mainmenu")->get<game::mainmenumanager>();
    souns = menu->souns.get();
  }
};

TEST_F(TripMenu, SoundSwitchedOffStaysPausedEveryFrameWhateverElseResumesIt) {
  settings.store->setInt(game::keys::SoundOff, 1);
  settings.store->setInt(game::keys::Cash, 640);
  open();
  for (int i = 0; i < 3; ++i) {
    audio.setPaused(false);  // another screen's resume
    frame();
    EXPECT_TRUE(audio.paused());
    EXPECT_EQ(souns->fillAmount, 0);
  }
  EXPECT_EQ(find("/Cash")->get<cb::ui::Text>()->text, "640");
}

TEST_F(TripMenu, TheSoundButtonStoresOffAndTheIconEmptiesOnTheNextFrameThenBackOn) {
  open();
  // Nothing is stored yet, so a missing SoundOff key counts as sound on.
  ASSERT_EQ(souns->fillAmount, 1);
  menu->gamesoudonoff();
  EXPECT_EQ(settings.store->getInt(game::keys::SoundOff), 1);
  EXPECT_TRUE(audio.paused());
  EXPECT_EQ(souns->fillAmount, 1) << "the icon follows in the next frame";
  frame();
  EXPECT_EQ(souns->fillAmount, 0);

  // Switching on needs no frame: the icon is full and the audio running as soon as the call
  // returns.
  menu->gamesoudonoff();
  EXPECT_EQ(settings.store->getInt(game::keys::SoundOff), 0);
  EXPECT_EQ(souns->fillAmount, 1);
  EXPECT_FALSE(audio.paused());
}

}  // namespace
