/*
 * Runs the trip, the level selection and the drop zone in an engine with small hand-built scenes,
 * stepping time frame by frame and checking what the game code did to the objects. Each base
 * fixture registers a scene builder; loading the scene runs it and fills the fixture's raw
 * pointers, which the scene owns. The game code reads the current settings store, the GameManager
 * instance and the statics of LevelPositions, so fixtures reset the ones they use. Stored values
 * that a level starts from must be written before its scene is loaded.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/core.hpp"
#include "engine/physics/physics.hpp"
#include "engine/store/settings_store.hpp"
#include "engine/ui/ui.hpp"
#include "game/level/finsih_point.hpp"
#include "game/level/level_manager.hpp"
#include "game/level/level_positions.hpp"
#include "game/level/parking_controller.hpp"
#include "game/state/game_manager.hpp"
#include "game/ui/lock_shake.hpp"
#include "packages/analytics/analytics.hpp"
#include "packages/typewriter/typewriter_text.hpp"
#include "packages/waypoints/waypoint_mover.hpp"
#include "packages/waypoints/waypoint_path.hpp"
#include "tests/packages/temp_dir.hpp"

namespace {

constexpr double kFrame = 1.0 / 60;

// A settings store of its own for each test, made current for the game code.
struct StoreFixture {
  cb::test::ScratchDir dir;
  // Declared after the directory, so it is destroyed first and the database is closed before the
  // directory object goes.
  std::unique_ptr<cb::SettingsStore> store = cb::SettingsStore::open(dir.path() / "settings.db");
  StoreFixture() { cb::SettingsStore::setCurrent(store.get()); }
  // Runs before the members are destroyed, so the current pointer is cleared while the store still
  // exists and cannot dangle into the next test.
  ~StoreFixture() { cb::SettingsStore::setCurrent(nullptr); }
};

// Two levels, each with one rider: a pick-up point with five children (the bay on child 2, the
// rider's spot on child 4) and a drop point, hidden until the second flight. The camera flies
// 30 m at 10 m/s at load and 20 m after boarding. The objective line sits on a panel; two HUD
// objects are hidden while the camera flies.
class TripScene : public ::testing::Test {
 protected:
  // Declared before the engine, so the store outlives it and scene objects still find a current
  // store while the engine is torn down.
  StoreFixture settings;
  cb::Engine engine;
  // Set again by build() on each load; null until the first one.
  game::LevelPositions* level = nullptr;
  cb::SceneObject* bus = nullptr;
  cb::SceneObject* riderTemplate = nullptr;
  cb::WaypointMover* camera = nullptr;
  cb::TypewriterText* typer = nullptr;
  cb::ui::Text* label = nullptr;
  cb::SceneObject* panel = nullptr;
  std::vector<cb::SceneObject*> hud;
  std::vector<cb::SceneObject*> spawners;
  // Read by build(), so a derived fixture must fill it before load(). Left empty, the scene has no
  // spawners.
  std::vector<float> spawnerDistances;  // along x from the spawn point
  // Indexed along with the distances, so it needs at least as many entries.
  std::vector<bool> spawnersStartOn;

  struct Point {
    cb::SceneObject* root;
    game::ParkingController* bay;
  };
  // One entry for each level, in level order.
  std::vector<Point> pickUps, drops;
  std::vector<cb::SceneObject*> spawnPoints;

  const glm::vec3 spawnAt{5, 0, 7};

  TripScene() {
    cb::Log::get().setEcho(false);
    game::GameManager::resetForTests();
    // Index into the Car list, which has the bus as its only entry here.
    game::CarSelection::ID = 0;
    // Only registers the builder; nothing is built before load(), which leaves derived
    // constructors time to set the spawner lists.
    engine.registerScene("GamePlay", [this](cb::Scene& s) { build(s); });
  }
  ~TripScene() override {
    // These statics outlive the fixture. They are cleared here while the engine is still alive, so
    // no reference to this scene's objects carries over to the next test.
    game::LevelPositions::data = {};
    game::LevelPositions::PassengerCount = 0;
  }

  Point tripPoint(cb::Scene& s, const std::string& name, const std::string& bayName, glm::vec3 at) {
    cb::SceneObject& root = s.create(name);
    root.setPosition(at);
    game::ParkingController* bay = nullptr;
    for (int k = 0; k < 5; ++k) {
      cb::SceneObject& c = s.create(name + "/" + std::to_string(k), &root);
      // Spreads the children along x so each has its own spot. Child 4 of level 1's pick-up, at
      // (40, 0, 3), lands at (44, 0, 4), and only a rider placed there passes the spawn check.
      c.setPosition(at + glm::vec3(k, 0, 1));
      if (k == 2) {
        bay = c.add<game::ParkingController>();
        bay->NameThisPoint = bayName;
      }
    }
    return {&root, bay};
  }
  // The path's points are its two children, in order. A straight line makes the flight time easy
  // to work out: length divided by the camera's speed.
  cb::WaypointPath* flight(cb::Scene& s, const std::string& name, float length) {
    cb::SceneObject& o = s.create(name);
    cb::WaypointPath* p = o.add<cb::WaypointPath>();
    s.create(name + "/a", &o).setPosition({0, 10, 0});
    s.create(name + "/b", &o).setPosition({length, 10, 0});
    return p;
  }

  void build(cb::Scene& s) {
    // The lists are appended to below, so without clearing them a second load would leave pointers
    // into the scene that is gone at their front.
    pickUps.clear();
    drops.clear();
    spawnPoints.clear();
    hud.clear();
    spawners.clear();
    bus = &s.create("Bus");
    // Starts off so that the test can tell that the level switched its bus on.
    bus->setActive(false);
    riderTemplate = &s.create("RiderTemplate");
    // Stays off for the whole trip; the rider that shows up must be a copy, not this object.
    riderTemplate->setActive(false);
    // Gives the template a child, which proves that the copy takes children along.
    s.create("Hat", riderTemplate);

    cb::SceneObject& cam = s.create("CutSceneCamera");
    camera = cam.add<cb::WaypointMover>();
    // Off until a flight starts, so an active camera means that a cut scene is on.
    cam.setActive(false);

    panel = &s.create("ObjectivePanel");
    cb::SceneObject& line = s.create("Objective", panel);
    label = line.add<cb::ui::Text>();
    typer = line.add<cb::TypewriterText>();

    level = s.create("LevelPositions").add<game::LevelPositions>();
    level->Car = {bus};
    level->CutSceneCamera = camera;
    level->Description = typer;
    for (const char* name : {"Controls", "MiniMap"}) {
      hud.push_back(&s.create(name));
      level->objectToTrue.emplace_back(hud.back());
    }
    for (std::size_t i = 0; i < spawnerDistances.size(); ++i) {
      cb::SceneObject& sp = s.create("Spawner" + std::to_string(i));
      sp.setPosition(spawnAt + glm::vec3(spawnerDistances[i], 0, 0));
      // Set before the level first runs, so a later change of state can only come from its
      // distance check.
      sp.setActive(spawnersStartOn[i]);
      spawners.push_back(&sp);
      level->spawnPedestriansList.emplace_back(&sp);
    }

    const char* bays[] = {"Elm Street", "Harbour Gate"};
    for (int l = 0; l < 2; ++l) {
      const std::string n = std::to_string(l);
      pickUps.push_back(tripPoint(s, "PickUp" + n, bays[l], {30.0f + 10 * l, 0, 3}));
      drops.push_back(tripPoint(s, "Drop" + n, "Drop " + n, {-40, 0, 10.0f * l}));
      drops.back().root->setActive(false);
      cb::SceneObject& spawn = s.create("Spawn" + n);
      // The spawn points lie one metre apart in z (7 and 8), far beyond the 1e-4 tolerance of the
      // position check, so a bus put at the other level's point is noticed.
      spawn.setPositionAndRotation(spawnAt + glm::vec3(0, 0, l),
                                   glm::angleAxis(glm::radians(90.0f + l), glm::vec3(0, 1, 0)));
      spawnPoints.push_back(&spawn);

      game::LevelData d;
      d.Name = "Level " + n;
      d.SpawnPoint = &spawn;
      // In order: the rider template, the pick-up, the drop, and the two flights, the one at load
      // first and the one after boarding second.
      d.Passengers->push_back(
          {riderTemplate,
           pickUps.back().root,
           drops.back().root,
           {flight(s, "Flight" + n + "a", 30), flight(s, "Flight" + n + "b", 20)}});
      level->LevelsData.push_back(d);
    }
  }

  void load(int selectedLevel) {
    // Has to come before the load, as the level picks its data from the store when it starts.
    settings.store->setInt("selectedLevel", selectedLevel);
    engine.loadSceneNow("GamePlay");
    // The level starts in this first frame, so tests see a running level as soon as load()
    // returns.
    engine.runFrame(kFrame);
  }
  void step(double seconds) { engine.advance(seconds, kFrame); }
  // Tests the condition before each frame and once more after the last, so a condition met in the
  // final frame still counts. The time limit turns a state that never comes into a false result
  // instead of an endless loop.
  template <class F>
  bool runUntil(F done, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
      if (done()) return true;
      engine.runFrame(kFrame);
    }
    return done();
  }
  bool hudShown() const {
    for (auto* o : hud)
      if (!o->activeSelf()) return false;
    return true;
  }
  // Not the negation of hudShown(): with one object on and one off both are false, so a
  // half-switched HUD fails either check.
  bool hudHidden() const {
    for (auto* o : hud)
      if (o->activeSelf()) return false;
    return true;
  }
};

TEST_F(TripScene, LoadsTheStoredLevelAndSpawnsItsRiderAtThePickUp) {
  game::GameManager::Instance()->selectedLevel = 0;  // only the store counts
  load(1);
  ASSERT_EQ(game::LevelPositions::This.get(), level);
  EXPECT_EQ(game::LevelPositions::data.Name, "Level 1");
  EXPECT_EQ(game::LevelPositions::PassengerCount, 1);

  const std::string line = "Pick the Passenger from Harbour Gate.Be Quick he is Waiting!";
  EXPECT_EQ(typer->sourceText, line);
  // Typing is partly done after one frame, so the label is compared with the part of the line of
  // the same length.
  EXPECT_EQ(label->text, line.substr(0, label->text.size()));  // typing has begun from empty
  EXPECT_TRUE(typer->isTyping() || label->text == line);
  typer->skip();
  EXPECT_EQ(label->text, line);

  game::PassengerData* r = game::LevelPositions::currentRider();
  // Must stop the test on null, because the rider is dereferenced from here on.
  ASSERT_NE(r, nullptr);
  ASSERT_TRUE(r->Rider);
  cb::SceneObject* spawned = r->Rider.get();
  EXPECT_NE(spawned, riderTemplate);
  EXPECT_EQ(spawned->parent(), pickUps[1].root);
  EXPECT_TRUE(spawned->activeInHierarchy());
  EXPECT_EQ(spawned->childCount(), 1);  // a copy of the template, children and all
  EXPECT_LT(glm::distance(spawned->position(), pickUps[1].root->child(4)->position()), 1e-4f);
  EXPECT_FALSE(riderTemplate->activeSelf());
  // The shared rider list sees the spawned rider too.
  EXPECT_EQ((*level->LevelsData[1].Passengers)[0].Rider.get(), spawned);
  // Only the selected level gets a spawned rider; the other level's list still holds the template.
  EXPECT_EQ((*level->LevelsData[0].Passengers)[0].Rider.get(), riderTemplate);
  EXPECT_EQ(game::LevelPositions::pickUpBay(*r), pickUps[1].bay);

  EXPECT_TRUE(bus->activeSelf());
  EXPECT_LT(glm::distance(bus->position(), spawnPoints[1]->position()), 1e-4f);
  // A quaternion and its negative are the same rotation, so the sign of the dot product is
  // dropped.
  EXPECT_GT(std::abs(glm::dot(bus->rotation(), spawnPoints[1]->rotation())), 0.9999f);
  EXPECT_TRUE(pickUps[1].root->activeSelf());
  EXPECT_TRUE(hudHidden());
  EXPECT_TRUE(panel->activeSelf());
}

TEST_F(TripScene, ObjectiveLineJoinsTheBayNameWithNoBlanks) {
  load(0);
  // The sentences meet at the full stop without a blank, and this exact text is expected.
  EXPECT_EQ(typer->sourceText, "Pick the Passenger from Elm Street.Be Quick he is Waiting!");
}

TEST_F(TripScene, FirstFlightLeavesTheDropPointHiddenAndTheSecondShowsIt) {
  load(0);
  EXPECT_TRUE(camera->object().activeSelf());
  EXPECT_TRUE(camera->isMoving());
  EXPECT_EQ(camera->path.get(), game::LevelPositions::currentRider()->path[0].get());
  EXPECT_FALSE(drops[0].root->activeSelf());
  // Already 1 after loading, since the level starts the first flight itself; the count selects
  // which of the rider's paths comes next.
  EXPECT_EQ(level->pathcount, 1);

  // Called while the first flight is still under way, so the switch of path and drop point depends
  // on the call and not on the flight having ended.
  level->StartCutScene();
  EXPECT_EQ(camera->path.get(), game::LevelPositions::currentRider()->path[1].get());
  EXPECT_TRUE(drops[0].root->activeSelf());
  EXPECT_FALSE(drops[1].root->activeSelf());
  EXPECT_EQ(level->pathcount, 2);
  EXPECT_EQ(game::LevelPositions::PassengerCount, 1);  // one rider a level, however many flights
}

TEST_F(TripScene, TwoSecondsAfterTheFlightEndsTheCameraAndPanelGoAndTheHudReturns) {
  load(0);
  // Empty until the event fires, which keeps "not ended yet" apart from an end at time zero.
  std::optional<double> endedAt;
  camera->onEnd.addListener([&] { endedAt = engine.time().time; });
  ASSERT_TRUE(runUntil([&] { return endedAt.has_value(); }, 10));
  EXPECT_NEAR(*endedAt, 3.0, 0.1);  // 30 m at 10 m/s

  // 1.9 s and then 0.2 s more put the checks on either side of the two-second delay.
  step(1.9);
  EXPECT_TRUE(camera->object().activeSelf());
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_TRUE(hudHidden());

  step(0.2);
  EXPECT_FALSE(camera->object().activeSelf());
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_TRUE(hudShown());
}

TEST_F(TripScene, SecondFlightEndsTheSameWay) {
  load(0);
  // Waits out the first flight and its delay, so that the camera going off below belongs to the
  // second flight.
  ASSERT_TRUE(runUntil([&] { return hudShown(); }, 10));
  level->StartCutScene();  // as the rider sits down
  EXPECT_TRUE(camera->object().activeSelf());
  ASSERT_TRUE(runUntil([&] { return !camera->object().activeSelf(); }, 10));
  EXPECT_TRUE(hudShown());  // the second flight did not hide the HUD, and it stays shown
  EXPECT_TRUE(drops[0].root->activeSelf());
}

// Each spawner starts in the state opposite to the one the check should give it, so a check
// that did not run shows.
class PedestrianCheckTest : public TripScene {
 protected:
  PedestrianCheckTest() {
    // 80.0 and 80.01 pin down the edge: exactly eighty metres still counts as near. The distances
    // run from the spawn point, where level 0 puts the bus.
    spawnerDistances = {79.9f, 80.0f, 80.01f, 200.0f};
    spawnersStartOn = {false, false, true, true};
  }
  std::vector<bool> shown() const {
    std::vector<bool> out;
    // The spawners' own flags, in the order of the distances.
    for (auto* s : spawners) out.push_back(s->activeSelf());
    return out;
  }
};

TEST_F(PedestrianCheckTest, SpawnersWithinEightyMetresAreOnFromThreeSecondsAndEverySecondAfter) {
  load(0);  // the first frame: the level starts
  step(2.8);
  EXPECT_EQ(shown(), spawnersStartOn) << "checked before 3 s";
  // Brings the clock to about 3.1 s, just past the first check.
  step(0.3);
  EXPECT_EQ(shown(), (std::vector<bool>{true, true, false, false}));

  // The bus drives 120 m further on: every spawner is now out of reach, but only from the next
  // check.
  bus->setPosition(spawnAt + glm::vec3(-120, 0, 0));
  // About 3.9 s: the bus has moved but the check at 4 s is still to come, so the old states must
  // hold.
  step(0.8);
  EXPECT_EQ(shown(), (std::vector<bool>{true, true, false, false}));
  step(0.3);
  EXPECT_EQ(shown(), (std::vector<bool>{false, false, false, false}));

  bus->setPosition(spawnAt + glm::vec3(200, 0, 0));
  // One full second from about 4.2 s holds exactly one check. At x + 200 the bus stands on the
  // last spawner, and the nearest of the others is almost 120 m away.
  step(1.0);
  EXPECT_EQ(shown(), (std::vector<bool>{false, false, false, true}));
}

// The level selection: five level buttons, locked and not interactable in the scene except the
// last, which the scene leaves interactable.
class LevelSelectTest : public ::testing::Test {
 protected:
  StoreFixture settings;
  cb::Engine engine;
  game::levelmanager* menu = nullptr;
  std::vector<cb::ui::Button*> buttons;
  std::vector<cb::SceneObject*> locks;
  cb::SceneObject* loading = nullptr;
  cb::ui::Text* cash = nullptr;
  int gamePlayLoads = 0;
  // Taken inside the GamePlay builder, at the moment of loading; read afterwards, the values could
  // have moved on.
  double timeScaleAtLoad = 0;
  double timeAtLoad = 0;

  LevelSelectTest() {
    cb::Log::get().setEcho(false);
    game::GameManager::resetForTests();
    engine.registerScene("levelselection", [this](cb::Scene& s) {
      menu = s.create("LevelManager").add<game::levelmanager>();
      for (int i = 0; i < 5; ++i) {
        cb::SceneObject& b = s.create("Level" + std::to_string(i));
        buttons.push_back(b.add<cb::ui::Button>());
        // Interactable although its padlock is showing, a mix the menu would not set itself, so a
        // menu that rewrote the locked buttons would be caught.
        buttons.back()->interactable = i == 4;
        locks.push_back(&s.create("Lock", &b));
        menu->levelsbtn.emplace_back(buttons.back());
        menu->lokediamges.emplace_back(locks.back());
      }
      loading = &s.create("LoadingPanel");
      loading->setActive(false);
      menu->loadingpanel = loading;
      cash = s.create("Cash").add<cb::ui::Text>();
      menu->cashtext = cash;
    });
    engine.registerScene("GamePlay", [this](cb::Scene&) {
      ++gamePlayLoads;
      timeScaleAtLoad = engine.timeScale();
      timeAtLoad = engine.time().time;
    });
  }
  void open() {
    engine.loadSceneNow("levelselection");
    // The menu sets up its buttons and the cash text in this frame, so the store must hold its
    // values before open().
    engine.runFrame(kFrame);
  }
};

// "currentLevel" counts the levels won: those and the next one open, the rest keep their state.
TEST_F(LevelSelectTest, TheLevelsWonAndTheNextAreUnlockedAndTheRestKeepTheirSceneState) {
  struct Case {
    int currentLevel;
    std::vector<bool> interactable, locked;
  };
  // With 1 level won, buttons 0 and 1 open and lose their padlocks, while button 4 stays
  // interactable behind its padlock. 12 is more than the five buttons and simply opens them all.
  const Case cases[] = {
      {0, {true, false, false, false, true}, {false, true, true, true, true}},
      {1, {true, true, false, false, true}, {false, false, true, true, true}},
      {3, {true, true, true, true, true}, {false, false, false, false, true}},
      {12, {true, true, true, true, true}, {false, false, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.currentLevel);
    // The builder appends to these lists, so without clearing them indices 0 to 4 would still mean
    // the previous case's buttons.
    buttons.clear();
    locks.clear();
    settings.store->setInt("currentLevel", c.currentLevel);
    open();
    std::vector<bool> interactable, locked;
    for (int i = 0; i < 5; ++i) {
      interactable.push_back(buttons[i]->interactable);
      locked.push_back(locks[i]->activeSelf());
    }
    EXPECT_EQ(interactable, c.interactable);
    EXPECT_EQ(locked, c.locked);
  }
}

TEST_F(LevelSelectTest, CashFollowsTheStoreEachFrame) {
  settings.store->setInt("cash", 250);
  open();
  EXPECT_EQ(cash->text, "250");
  settings.store->setInt("cash", 1900);
  // One frame is enough, and the menu is not reopened: the text is read from the store again while
  // the scene runs.
  engine.runFrame(kFrame);
  EXPECT_EQ(cash->text, "1900");
}

// (event, parameter, value) of every event logged so far.
using Events = std::vector<std::tuple<std::string, std::string, int>>;
Events recorded(cb::Analytics& analytics) {
  // Has to come before reading, so that events still held back are in the file.
  analytics.flush();
  Events out;
  std::ifstream in(analytics.app().eventFile());
  // One JSON object on each line, kept in the order of logging, which the comparison with the
  // expected list relies on.
  for (std::string line; std::getline(in, line);) {
    auto j = nlohmann::json::parse(line);
    out.emplace_back(j["event"], j["parameter"], j["value"]);
  }
  return out;
}

TEST_F(LevelSelectTest,
       ALevelButtonStoresTheChoiceAndLoadsGamePlayAfterOneAndAHalfSecondsAtDoubleSpeed) {
  struct Case {
    int level;
    Events events;
  };
  // The button index counts from 0 and the event from 1, so index 4 logs level5 with value 5.
  // Index 12 is still stored and still loads the scene; only its level event is left out.
  const Case cases[] = {
      {4, {{"screenClick", "level_selection", 0}, {"level5", "level", 5}}},
      {12, {{"screenClick", "level_selection", 0}}},  // no such level button: no level event
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    // A fresh directory for each case keeps the first case's events out of the second case's file.
    cb::test::ScratchDir analyticsDir;
    cb::Analytics analytics({analyticsDir.path()});
    gamePlayLoads = 0;
    // The previous case leaves the engine at double speed, which would upset the timing of this
    // one.
    engine.setTimeScale(1);
    open();
    const double pressedAt = engine.time().time;
    menu->levelsselectbtn(c.level);
    EXPECT_EQ(settings.store->getInt("selectedLevel", -1), c.level);
    EXPECT_EQ(game::GameManager::Instance()->selectedLevel, c.level);
    EXPECT_TRUE(loading->activeSelf());

    // 1.4 s and then 0.2 s more put the checks on either side of the 1.5 s delay.
    engine.advance(1.4, kFrame);
    EXPECT_EQ(gamePlayLoads, 0);
    engine.advance(0.2, kFrame);
    ASSERT_EQ(gamePlayLoads, 1);
    EXPECT_NEAR(timeAtLoad - pressedAt, 1.5, 2 * kFrame);
    EXPECT_EQ(timeScaleAtLoad, 2);
    EXPECT_EQ(engine.activeScene()->name(), "GamePlay");
    EXPECT_EQ(recorded(analytics), c.events);
  }
}

// A drop bay with one zone at x = 20 watched by finsihpoint, a kinematic "Player" box and a
// traffic car driven in and out of it.
class DropZoneTest : public ::testing::Test {
 protected:
  cb::Engine engine;
  // Built on the engine, so it must be declared after it and is destroyed before it.
  cb::PhysicsSystem physics{engine};
  game::ParkingController* bay = nullptr;
  cb::SceneObject* bus = nullptr;
  cb::RigidBody* busBody = nullptr;
  cb::SceneObject* trafficCar = nullptr;
  cb::BoxCollider* zone = nullptr;

  DropZoneTest() {
    cb::Log::get().setEcho(false);
    game::GameManager::resetForTests();
    engine.registerScene("GamePlay", [this](cb::Scene& s) {
      cb::SceneObject& drop = s.create("DropBay");
      drop.setPosition({20, 0, 0});
      bay = drop.add<game::ParkingController>();
      cb::SceneObject& z = s.create("DropZone", &drop);
      zone = z.add<cb::BoxCollider>();
      // Lets the boxes pass through the zone and report their entry instead of colliding with it.
      zone->isTrigger = true;
      zone->size = {4, 2, 4};
      // The link runs both ways: the zone counts entries on the bay, and the bay holds the
      // collider so that it can disarm it.
      z.add<game::finsihpoint>()->parkingCon = bay;
      bay->colliders.emplace_back(zone);

      auto mover = [&](const char* name, const char* tag) {
        cb::SceneObject& o = s.create(name);
        o.tag = tag;
        // Kinematic boxes do not fall or get pushed, so they move only when a test sets their
        // position.
        o.add<cb::RigidBody>()->isKinematic = true;
        o.add<cb::BoxCollider>()->size = {1, 1, 1};
        return &o;
      };
      bus = mover("Bus", "Player");
      busBody = bus->get<cb::RigidBody>();
      trafficCar = mover("TrafficCar", "Car");
      trafficCar->setPosition({-20, 0, 0});
    });
    // Loaded by the constructor, so a test starts with the pointers set and needs no load of its
    // own.
    engine.loadSceneNow("GamePlay");
  }
  ~DropZoneTest() override {
    game::LevelPositions::data = {};
    game::LevelPositions::PassengerCount = 0;
  }
  // Makes exactly one entry: outside at the origin, inside the zone (x from 18 to 22), then back
  // to where it came from. The 0.1 s after each move gives physics time to see it; without the
  // pause outside, a second call could pass for one long stay.
  void driveIn(cb::SceneObject& who) {
    const glm::vec3 away = who.position();
    who.setPosition({0, 0, 0});
    engine.advance(0.1, kFrame);
    who.setPosition({20, 0.5f, 0});
    engine.advance(0.1, kFrame);
    who.setPosition(away);
    engine.advance(0.1, kFrame);
  }
};

TEST_F(DropZoneTest, OnlyThePlayerEntryTakingTheCountFromOneToZeroLetsTheRiderOut) {
  cb::LogCapture log;
  for (int i = 0; i < 2; ++i) driveIn(*trafficCar);
  // 4 is the bay's starting count, so two visits by a car without the Player tag took nothing off.
  EXPECT_EQ(bay->totalTriggers, 4) << "only the player's bus counts";

  // Three entries bring the count from 4 to 1, still one short of letting the rider out.
  for (int entry = 1; entry <= 3; ++entry) {
    driveIn(*bus);
    EXPECT_EQ(bay->totalTriggers, 4 - entry);
  }
  EXPECT_FALSE(log.contains("finsihpoitntigers"));
  // The fourth entry takes the count from 1 to 0, and that step hands the bay the bus's body and
  // starts the exit.
  driveIn(*bus);
  EXPECT_EQ(bay->player_rb.get(), busBody);
  EXPECT_TRUE(busBody->isKinematic);
  EXPECT_TRUE(log.contains("Object :DropZone-DropBay"));
  EXPECT_EQ(log.count("finsihpoitntigers"), 1);
  // The bay disarms its zones once the rider is on the way out: nothing more counts.
  EXPECT_FALSE(zone->enabled());
  for (int i = 0; i < 4; ++i) driveIn(*bus);
  EXPECT_EQ(log.count("finsihpoitntigers"), 1);
}

TEST_F(DropZoneTest, EntriesPastZeroTakeTheCountBelowAndDoNothing) {
  cb::LogCapture log;
  bay->totalTriggers = 0;  // the trip ended here while the zone stayed armed
  // From 0 the count goes on to -1 and -2. The exit hangs on the step from 1 to 0, not on the
  // count being zero or less, so the bay gets no body.
  driveIn(*bus);
  EXPECT_EQ(bay->totalTriggers, -1);
  driveIn(*bus);
  EXPECT_EQ(bay->totalTriggers, -2);
  EXPECT_FALSE(log.contains("finsihpoitntigers"));
  EXPECT_FALSE(bay->player_rb);
}

TEST_F(DropZoneTest, LeavingTheZoneCountsNothing) {
  bus->setPosition({20, 0.5f, 0});
  engine.advance(0.1, kFrame);
  // Must hold first: the entry itself took one off, so the later check of 3 speaks for the exit
  // alone.
  ASSERT_EQ(bay->totalTriggers, 3);
  bus->setPosition({0, 0, 0});
  engine.advance(0.2, kFrame);
  EXPECT_EQ(bay->totalTriggers, 3);
}

}  // namespace

namespace {

// A tap on a locked trip's padlock shakes it and says which level opens it, for a while; it loads
// nothing.
TEST_F(LevelSelectTest, ALockedLevelsPadlockShakesAndSaysWhichLevelOpensIt) {
  // With no level won only button 0 is open, so index 2 is a locked one.
  settings.store->setInt("currentLevel", 0);
  open();
  cb::Scene& s = *engine.activeScene();
  // Added after open(), as the shared builder has no badge. It hangs below the padlock of button
  // 2, where the menu has to find the shake.
  cb::SceneObject& badge = s.create("Badge", locks[2]);
  badge.add<cb::ui::RectTransform>();
  auto* shake = badge.add<game::LockShake>();
  auto* notice = s.create("Notice").add<cb::ui::Text>();
  // Hidden at first, so that its showing up can only come from the tap.
  notice->object().setActive(false);
  menu->noticeTxt = notice;

  // Index 2 is level 3 to the player, and the level to win before it is number 2, as the text
  // below says.
  menu->lockedlevelbtn(2);
  engine.runFrame(kFrame);
  EXPECT_TRUE(shake->shaking());
  EXPECT_TRUE(notice->object().activeSelf());
  EXPECT_EQ(notice->text, "Level 3 is locked: win level 2 to open it");
  // Runs just past the menu's own display time, so the test follows if that time is changed.
  engine.advance(menu->noticeSeconds + 0.1, kFrame);
  EXPECT_FALSE(shake->shaking());
  EXPECT_FALSE(notice->object().activeSelf());
  EXPECT_EQ(badge.get<cb::ui::RectTransform>()->anchoredPosition, glm::vec2(0))
      << "back on its spot";
  EXPECT_EQ(gamePlayLoads, 0);
}

}  // namespace
