#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/anim.hpp"
#include "engine/core/core.hpp"
#include "engine/physics/physics.hpp"
#include "engine/store/settings_store.hpp"
#include "engine/ui/ui.hpp"
#include "game/play/game_play_controller.hpp"
#include "game/play/message_system.hpp"
#include "game/state/game_manager.hpp"
#include "game/world/barrer_controller.hpp"
#include "game/world/barrier_animation.hpp"
#include "game/world/toll_plaza_controller.hpp"
#include "game/world/traffic_car_hit_controller.hpp"
#include "game/world/traffic_light_challan_handler.hpp"
#include "tests/packages/temp_dir.hpp"

namespace {

constexpr double kFrame = 0.05;
const glm::vec3 kAway{0, 0.5f, -40};  // far from every zone
const glm::vec3 kInZone{0, 0.5f, 0};

// A small road: a toll gate, a plain barrier, a stop-line zone with its red lamp and a traffic
// car's zone, each standing on its own stretch, with the bus (a kinematic box tagged "Player")
// and a traffic car moved in and out by hand. The gameplay controller and message popup are the
// real ones.
class RoadFeaturesTest : public ::testing::Test {
 protected:
  cb::test::ScratchDir dir;
  std::unique_ptr<cb::SettingsStore> store = cb::SettingsStore::open(dir.path() / "settings.db");
  cb::Engine engine;
  cb::PhysicsSystem physics{engine};
  cb::ui::UiSystem ui{engine};
  cb::AnimatorSystem animators{engine};

  game::GamePlayController* gm = nullptr;
  game::TollPlazaController* toll = nullptr;
  game::barrerController* barrier = nullptr;
  game::trafficLightChallanHandler* stopLine = nullptr;
  cb::SceneObject *bus = nullptr, *car = nullptr, *tollPivot = nullptr, *gatePivot = nullptr;
  cb::SceneObject *redLamp = nullptr, *popup = nullptr;
  cb::ui::Text* popupText = nullptr;

  RoadFeaturesTest() {
    cb::Log::get().setEcho(false);
    cb::SettingsStore::setCurrent(store.get());
    game::GameManager::resetForTests();
    engine.addSystem(&ui);
    engine.registerScene("Road", [this](cb::Scene& s) { build(s); });
    engine.loadSceneNow("Road");
    frames(1);
  }
  ~RoadFeaturesTest() override { cb::SettingsStore::setCurrent(nullptr); }

  static cb::SceneObject& zone(cb::Scene& s, const char* name, glm::vec3 at) {
    cb::SceneObject& o = s.create(name);
    o.setPosition(at);
    auto* box = o.add<cb::BoxCollider>();
    box->isTrigger = true;
    box->size = {4, 3, 6};
    return o;
  }
  // A barrier post with its pivot, the arm's animator on the post.
  static cb::SceneObject& arm(cb::Scene& s, const char* name, glm::vec3 at,
                              cb::Animator*& animator) {
    cb::SceneObject& post = s.create(name);
    post.setPosition(at);
    animator = post.add<cb::Animator>(game::barrierArmController());
    return s.create("Pivot", &post);
  }
  static cb::SceneObject& mover(cb::Scene& s, const char* name, const char* tag) {
    cb::SceneObject& o = s.create(name);
    o.tag = tag;
    o.setPosition(kAway);
    o.add<cb::RigidBody>()->isKinematic = true;
    o.add<cb::BoxCollider>()->size = {2.5f, 3, 2};
    return o;
  }

  void build(cb::Scene& s) {
    cb::SceneObject& canvas = s.create("Canvas");
    canvas.add<cb::ui::Canvas>();
    canvas.add<cb::ui::RectTransform>();
    popup = &s.create("PopupBox", &canvas);
    popup->add<cb::ui::RectTransform>();
    popupText = popup->add<cb::ui::Text>();
    auto* messages = s.create("Popup", &canvas).add<game::MessageSystem>();
    messages->messageContainer = popup;
    messages->messageText = popupText;
    gm = s.create("Level").add<game::GamePlayController>();

    // Zones 100 m apart along x; the movers are put at a zone's x.
    cb::Animator* tollArm = nullptr;
    cb::Animator* gateArm = nullptr;
    tollPivot = &arm(s, "TollBarrier", {0, 0, 4}, tollArm);
    toll = zone(s, "TollZone", {0, 0, 0}).add<game::TollPlazaController>();
    toll->anim = tollArm;
    gatePivot = &arm(s, "GateBarrier", {100, 0, 4}, gateArm);
    zone(s, "GateZone", {100, 0, 0}).add<game::barrerController>()->anim = gateArm;
    redLamp = &s.create("Red");
    stopLine = zone(s, "StopLine", {200, 0, 0}).add<game::trafficLightChallanHandler>();
    stopLine->redLightObj = redLamp;

    bus = &mover(s, "Bus", "Player");
    car = &mover(s, "TrafficCar", "Untagged");
    // The traffic car standing at x = 300 with its zone, as the city's cars carry it.
    cb::SceneObject& parked = s.create("ParkedCar");
    parked.setPosition({300, 0.5f, 0});
    parked.add<cb::RigidBody>()->isKinematic = true;
    parked.add<cb::BoxCollider>()->size = {1.8f, 1.4f, 4.2f};
    cb::SceneObject& carZone = s.create("Zone", &parked);
    auto* trigger = carZone.add<cb::BoxCollider>();
    trigger->isTrigger = true;
    trigger->size = {2.6f, 1.8f, 5.0f};
    carZone.add<game::TrafficCarHitController>();
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.runFrame(kFrame);
  }
  void seconds(double s) { frames(static_cast<int>(s / kFrame + 0.5)); }
  void put(cb::SceneObject* o, float x, bool inside) {
    o->setPosition(inside ? kInZone + glm::vec3(x, 0, 0) : kAway + glm::vec3(x, 0, 0));
    frames(1);
  }
  void coins(int n) {
    store->setInt("Coins", n);
    gm->coinsUpdate(0);
  }
  float armAngle(const cb::SceneObject* pivot) const { return pivot->localEulerAngles().z; }
  std::string shown() const { return popup->activeSelf() ? popupText->text : ""; }
  int stored() const { return store->getInt("Coins"); }
};

TEST_F(RoadFeaturesTest, TheTollTakesOneHundredAndOpensOrTellsTheBusItIsShort) {
  struct Case {
    int balance;
    int after;
    const char* message;
    bool opens;
  };
  for (const Case& c : std::vector<Case>{{99, 99, "You need at last 100.", false},
                                         {100, 0, "Paid Toll Tax is:  -100", true}}) {
    SCOPED_TRACE(c.balance);
    coins(c.balance);
    put(bus, 0, true);
    EXPECT_EQ(stored(), c.after);
    EXPECT_EQ(game::GameManager::Instance()->coins, c.after);
    EXPECT_EQ(shown(), c.message);
    EXPECT_EQ(toll->isTriggerEnabled, !c.opens);
    seconds(2);
    EXPECT_NEAR(armAngle(tollPivot), c.opens ? game::kBarrierUpAngle : 0.0f, 0.5f);
    put(bus, 0, false);
    seconds(5);  // closed again, armed for the next bus
    EXPECT_TRUE(toll->isTriggerEnabled);
    EXPECT_NEAR(armAngle(tollPivot), 0.0f, 0.5f);
  }
}

TEST_F(RoadFeaturesTest,
       APaidBusComingBackWithinThreeSecondsIsNotChargedAndTheArmClosesAfterTheLastExit) {
  coins(300);
  put(bus, 0, true);
  put(bus, 0, false);  // the first exit: closing in 3 s
  seconds(1);
  put(bus, 0, true);  // back in while paid: nothing, the closing wait runs on
  EXPECT_EQ(stored(), 200);
  seconds(1.5);
  put(bus, 0, false);  // out again 2.6 s after the first exit: the wait starts over
  seconds(2.9);
  EXPECT_FALSE(toll->isTriggerEnabled);
  EXPECT_NEAR(armAngle(tollPivot), game::kBarrierUpAngle, 0.5f);
  seconds(0.2);
  EXPECT_TRUE(toll->isTriggerEnabled);
  seconds(2);
  EXPECT_NEAR(armAngle(tollPivot), 0.0f, 0.5f);
  // One routine ran: the earlier one, stopped, closed nothing in between; the next entry pays.
  put(bus, 0, true);
  EXPECT_EQ(stored(), 100);
}

TEST_F(RoadFeaturesTest, StayingInThePaidZoneLetsTheArmCloseThreeSecondsAfterTheEarlierExit) {
  coins(200);
  put(bus, 0, true);
  put(bus, 0, false);
  seconds(1);
  put(bus, 0, true);
  seconds(2.1);  // 3.1 s after the exit, the bus still in the zone
  EXPECT_TRUE(toll->isTriggerEnabled);
  EXPECT_EQ(stored(), 100);
}

TEST_F(RoadFeaturesTest, ATrafficCarNeitherPaysNorOpensButIsLogged) {
  coins(500);
  cb::Log::get().takeLines();
  for (float x : {0.0f, 100.0f}) {
    put(car, x, true);
    seconds(2);
    put(car, x, false);
  }
  EXPECT_EQ(stored(), 500);
  EXPECT_TRUE(toll->isTriggerEnabled);
  EXPECT_EQ(shown(), "");
  EXPECT_NEAR(armAngle(tollPivot), 0.0f, 0.01f);
  EXPECT_NEAR(armAngle(gatePivot), 0.0f, 0.01f);
  int named = 0;
  for (const cb::LogLine& l : cb::Log::get().takeLines()) named += l.text == "TrafficCar";
  EXPECT_EQ(named, 2);
}

TEST_F(RoadFeaturesTest, ThePlainBarrierOpensForTheBusAndClosesBehindIt) {
  put(bus, 100, true);
  seconds(2);
  EXPECT_NEAR(armAngle(gatePivot), game::kBarrierUpAngle, 0.5f);
  EXPECT_EQ(stored(), game::GameManager::Instance()->coins);  // no charge
  put(bus, 100, false);
  seconds(2);
  EXPECT_NEAR(armAngle(gatePivot), 0.0f, 0.5f);
}

TEST_F(RoadFeaturesTest, TheLightAsTheBusLeavesTheStopLineDecides) {
  struct Case {
    const char* name;
    bool redOnEntry, redOnExit;
    int fine;
  };
  const std::vector<Case> cases = {
      {"in on red, out on green", true, false, 0},
      {"in on green, out on red", false, true, 10},
      {"in and out on red", true, true, 10},
      {"in and out on green", false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gm->totalFineChallan = 0;
    redLamp->setActive(c.redOnEntry);
    put(bus, 200, true);
    EXPECT_EQ(gm->totalFineChallan, 0);
    redLamp->setActive(c.redOnExit);
    seconds(1);
    put(bus, 200, false);
    EXPECT_EQ(gm->totalFineChallan, c.fine);
    EXPECT_EQ(gm->totalFine, 0);
    if (c.fine) {
      EXPECT_EQ(shown(), "Break Traffic signal Fine:  -10");
    }
  }
  // Back out and through again on red: a second fine; traffic never is.
  gm->totalFineChallan = 0;
  redLamp->setActive(true);
  for (int i = 0; i < 2; ++i) {
    put(bus, 200, true);
    put(bus, 200, false);
    put(car, 200, true);
    put(car, 200, false);
  }
  EXPECT_EQ(gm->totalFineChallan, 20);
  // A bus facing the other way, on the far side of the road or swinging across the zone in a
  // turn, is not under this light.
  bus->setEulerAngles({0, 180, 0});
  put(bus, 200, true);
  put(bus, 200, false);
  EXPECT_EQ(gm->totalFineChallan, 20);
}

TEST_F(RoadFeaturesTest, ATouchKeptUpIsOneFineAndEachFreshTouchAnother) {
  const int balance = stored();
  put(bus, 300, true);
  seconds(3);  // kept in contact
  EXPECT_EQ(gm->totalFine, 10);
  EXPECT_EQ(shown(), "Hit With Traffic Car Fine:  -10");
  put(bus, 300, false);
  put(bus, 300, true);
  EXPECT_EQ(gm->totalFine, 20);
  put(car, 300, true);  // other traffic bumping it is no offence of the bus
  EXPECT_EQ(gm->totalFine, 20);
  EXPECT_EQ(gm->totalFineChallan, 0);
  EXPECT_EQ(stored(), balance);  // fines are counted, not taken from the coins
}

}  // namespace
