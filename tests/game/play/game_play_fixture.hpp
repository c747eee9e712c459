/*
 * Builds a playable scene around one gameplay controller and gives the test raw pointers to its
 * pieces. The constructor only registers the scene builders; load() runs build(), which makes the
 * objects and fills the controller's fields with them. A test sets `more` before load(), steps
 * time with frames(), then checks the pointers, `loads` and the store.
 */
#pragma once
// A small gameplay scene for the gameplay controller's tests: flat ground, the test bus with its
// on-screen controls, the HUD pieces the controller drives, the message popup and a chase camera.
// "MainMenu" is an empty scene; `more` adds to the scene after the controller is made.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/anim.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/core.hpp"
#include "engine/input/input_system.hpp"
#include "engine/physics/physics.hpp"
#include "engine/store/settings_store.hpp"
#include "engine/ui/ui.hpp"
#include "game/play/game_play_controller.hpp"
#include "game/play/message_system.hpp"
#include "game/state/game_manager.hpp"
#include "packages/ads/ad_network.hpp"
#include "packages/tween/tween.hpp"
#include "packages/vehicle/vehicle.hpp"
#include "tests/packages/temp_dir.hpp"

// Frame length in seconds: at normal time scale 20 frames make one second.
inline constexpr double kFrame = 0.05;

class GamePlayTest : public ::testing::Test {
 protected:
  // Members are destroyed in reverse order, so the directory must stay above the store, whose file
  // lies inside it.
  cb::test::ScratchDir dir;
  std::unique_ptr<cb::SettingsStore> store = cb::SettingsStore::open(dir.path() / "settings.db");
  // Systems the engine calls while it shuts down are made before it.
  cb::InputSystem input;
  cb::AudioSystem audio{cb::AudioBackend::Null};
  cb::AdNetwork network;  // an engine system only where a test adds it
  cb::Engine engine;
  // These three take the engine by reference when they are made, so they must be declared after
  // it.
  cb::PhysicsSystem physics{engine};
  cb::ui::UiSystem ui{engine};
  cb::AnimatorSystem animators{engine};

  // Null until load(). The loaded scene holds the objects, and each load of "GamePlay" sets these
  // again, so a copy taken before a reload must not be used after it.
  game::GamePlayController* gm = nullptr;
  cb::VehicleController* bus = nullptr;
  cb::VehicleControls* controls = nullptr;
  cb::ChaseCamera* camera = nullptr;
  cb::ui::Text* coinLabel = nullptr;
  cb::ui::Text* popupText = nullptr;
  cb::ui::Image* soundPicture = nullptr;
  cb::SceneObject *pausePanel = nullptr, *loadingPanel = nullptr, *popup = nullptr;
  cb::SceneObject *bigMap = nullptr, *hudButtons = nullptr, *fade = nullptr;
  cb::Animator* fadeAnim = nullptr;
  // The fuel pieces: the panel with its coin label, the refuel button, the fuel button's pulse.
  cb::SceneObject *fuelPanel = nullptr, *refuelButton = nullptr;
  cb::ui::Text* fuelPanelCoins = nullptr;
  cb::Tween* pulse = nullptr;
  // Runs at the end of every build(), when all the pointers above are set; left empty, it is
  // skipped.
  std::function<void(cb::Scene&)> more;
  // Names of the scenes in the order they were built; loading the same scene twice gives two
  // entries.
  std::vector<std::string> loads;

  GamePlayTest() {
    cb::Log::get().setEcho(false);
    cb::SettingsStore::setCurrent(store.get());
    game::GameManager::resetForTests();
    engine.addSystem(&input);
    engine.addSystem(&ui);
    engine.addSystem(&audio);
    engine.registerScene("MainMenu", [this](cb::Scene& s) {
      loads.push_back("MainMenu");
      s.create("Menu");
    });
    engine.registerScene("GamePlay", [this](cb::Scene& s) {
      loads.push_back("GamePlay");
      build(s);
    });
  }
  // The current store is a static raw pointer. This body runs before the members are destroyed, so
  // the pointer is cleared while the store still exists and cannot dangle into the next test.
  ~GamePlayTest() override { cb::SettingsStore::setCurrent(nullptr); }

  void build(cb::Scene& s) {
    cb::SceneObject& ground = s.create("Ground");
    // The box is 1 high and centred at -0.5, so its top lies at y = 0, just under the bus placed
    // at 0.02.
    ground.setPosition({0, -0.5f, 0});
    ground.add<cb::BoxCollider>()->size = {400, 1, 400};
    bus = &cb::makeTestBus(s, {0, 0.02f, 0}, 0, false);

    cb::SceneObject& canvas = s.create("Canvas");
    canvas.add<cb::ui::Canvas>();
    canvas.add<cb::ui::RectTransform>();
    controls = &cb::buildVehicleControls(canvas, bus);
    controls->mobileInputScheme = cb::MobileInputScheme::Joystick;
    // Makes a child of the canvas with its RectTransform already on it; callers then add the text,
    // image or animator they need.
    auto panel = [&](const char* name) {
      cb::SceneObject& o = s.create(name, &canvas);
      o.add<cb::ui::RectTransform>();
      return &o;
    };
    coinLabel = panel("Coins")->add<cb::ui::Text>();
    soundPicture = panel("Sound")->add<cb::ui::Image>();
    pausePanel = panel("Pause");
    // The result and overlay panels start switched off, so a test that finds one active knows it
    // was turned on after this point.
    pausePanel->setActive(false);
    loadingPanel = panel("Loading");
    loadingPanel->setActive(false);
    bigMap = panel("BigMap");
    bigMap->setActive(false);
    hudButtons = panel("Buttons");
    fade = panel("Fade");
    fade->add<cb::ui::Image>();
    cb::PanelAnimation fading;
    fading.motion = cb::PanelMotion::Fade;
    fadeAnim = fade->add<cb::Animator>(cb::makePanelController(fading));
    fade->setActive(false);

    // The behaviour sits on its own object beside the box it shows and hides, so switching the box
    // off leaves the behaviour's object active.
    cb::SceneObject& popupRoot = s.create("MessagePopup", &canvas);
    popup = panel("PopupBox");
    popupText = popup->add<cb::ui::Text>();
    auto* messages = popupRoot.add<game::MessageSystem>();
    messages->messageContainer = popup;
    messages->messageText = popupText;

    fuelPanel = panel("FuelPanel");
    fuelPanel->setActive(false);
    fuelPanelCoins = panel("FuelPanelCoins")->add<cb::ui::Text>();
    refuelButton = panel("RefuelButton");
    refuelButton->setActive(false);
    // Made directly, not with the panel helper, because its parent is the button group and not the
    // canvas.
    cb::SceneObject* fuelButton = &s.create("FuelButton", hudButtons);
    fuelButton->add<cb::ui::RectTransform>();
    pulse = fuelButton->add<cb::Tween>();
    pulse->kind = cb::TweenKind::Scale;
    pulse->to = glm::vec3(1.2f);
    pulse->loop = cb::TweenLoop::PingPong;

    camera = s.create("Camera").add<cb::ChaseCamera>();
    camera->target = &bus->object();

    // The controller comes after the pieces it refers to. Its fields are filled only once add()
    // has returned, so nothing that runs inside add() can count on them.
    cb::SceneObject& level = s.create("Level");
    gm = level.add<game::GamePlayController>();
    gm->chaseCamera = camera;
    gm->souns = soundPicture;
    gm->mainCoinTxt = coinLabel;
    gm->pausePnl = pausePanel;
    gm->loadingPnl = loadingPanel;
    gm->bigMap = bigMap;
    gm->mainCanvasButtons = hudButtons;
    gm->fadeImage = fade;
    // The player object and the vehicle must belong to the same bus.
    gm->currentPlayer = &bus->object();
    gm->currentV3 = bus;
    gm->fuelPnl = fuelPanel;
    gm->fuelPnlCoinTxt = fuelPanelCoins;
    gm->fuelReFillStationBtn = refuelButton;
    gm->animationOfFuelBtn = fuelButton;
    if (more) more(s);
  }
  void load() { engine.loadSceneNow("GamePlay"); }
  // Runs n frames of kFrame each: frames(60) is 3 s. Zero or less runs nothing.
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.runFrame(kFrame);
  }
  bool audioPaused() const { return audio.paused(); }
  // Reads the store itself and not the controller, so it shows only what has been written there.
  int stored(const char* key) const { return store->getInt(key); }
};
