// Buying fuel: the full tank at a filling station, half a tank in the fuel panel, the panel an
// empty tank opens, the fuel button's pulse, the filling station's zone and the fuel ad's reward.

#include <gtest/gtest.h>

#include <string>

#include "game/play/filling_station_controller.hpp"
#include "game/services/ads_manager.hpp"
#include "game/services/house_ads.hpp"
#include "tests/game/play/game_play_fixture.hpp"

namespace {

class FuelTest : public GamePlayTest {
 protected:
  static constexpr float kTank = 80;

  // A level running with the balance `coins` and the tank at `fuel`.
  void startWith(int coins, float fuel) {
    more = [this](cb::Scene&) { gm->defaultFuelTankCapacity = kTank; };
    load();
    frames(1);
    store->setInt("Coins", coins);
    gm->coinsUpdate(0);
    bus->fuel = fuel;
  }
  bool panelShown() const { return fuelPanel->activeSelf(); }
};

TEST_F(FuelTest, AFullTankAtAStationCostsOneHundredAndFiftyCoinsOrShowsTheNotice) {
  struct Case {
    int coins;
    bool bought;
  };
  for (Case c : {Case{149, false}, Case{150, true}, Case{400, true}}) {
    SCOPED_TRACE(c.coins);
    startWith(c.coins, 12);
    game::GameManager::Instance()->currentSelectedBus = 1;
    store->setFloat("Fuel1", -1);
    refuelButton->setActive(true);  // the bus stands in a station
    engine.setTimeScale(0.001);

    ASSERT_TRUE(cb::callOperation(*gm, "fuelFillStationBtnAciton"));
    EXPECT_EQ(engine.timeScale(), 1.0);
    EXPECT_EQ(popup->activeSelf(), !c.bought);
    if (!c.bought) {
      EXPECT_EQ(popupText->text, "You need more then 150 coins to purchase Fuel.");
    }
    EXPECT_FLOAT_EQ(bus->fuel, c.bought ? kTank : 12);
    EXPECT_EQ(stored("Coins"), c.bought ? c.coins - 150 : c.coins);
    EXPECT_EQ(coinLabel->text, std::to_string(stored("Coins")));
    EXPECT_FLOAT_EQ(store->getFloat("Fuel1"), c.bought ? kTank : -1);
    EXPECT_EQ(refuelButton->activeSelf(), !c.bought);
  }
}

TEST_F(FuelTest, HalfATankForCoinsHasNoUpperLimitAndNeedsOneHundredAndFiftyCoins) {
  startWith(300, kTank);
  game::GameManager::Instance()->currentSelectedBus = 0;
  for (int i = 1; i <= 2; ++i) {
    ASSERT_TRUE(cb::callOperation(*gm, "openFuelPanel"));
    ASSERT_TRUE(panelShown());
    EXPECT_EQ(engine.timeScale(), 0.001);
    ASSERT_TRUE(cb::callOperation(*gm, "fillSomeFuelInTank"));
    EXPECT_FALSE(panelShown());
    EXPECT_EQ(engine.timeScale(), 1.0);
    EXPECT_TRUE(controls->openFuelPanelWhenEmpty);
    EXPECT_TRUE(bus->engineRunning) << "a running engine keeps running";
  }
  EXPECT_FLOAT_EQ(bus->fuel, 2 * kTank);
  EXPECT_FLOAT_EQ(store->getFloat("Fuel0"), 2 * kTank);
  EXPECT_EQ(stored("Coins"), 0);

  // Short of coins: nothing visible happens, the panel stays and the game stays held.
  ASSERT_TRUE(cb::callOperation(*gm, "openFuelPanel"));
  EXPECT_EQ(fuelPanelCoins->text, "0");
  ASSERT_TRUE(cb::callOperation(*gm, "fillSomeFuelInTank"));
  EXPECT_TRUE(panelShown());
  EXPECT_EQ(engine.timeScale(), 0.001);
  EXPECT_FLOAT_EQ(bus->fuel, 2 * kTank);
  EXPECT_FALSE(popup->activeSelf());
}

TEST_F(FuelTest, AnEmptyTankOpensThePanelUntilItIsClosedAndAgainOnceAPurchaseSetsTheFlag) {
  startWith(500, 0);
  frames(1);
  ASSERT_TRUE(panelShown()) << "the driving controls open it on an empty tank";
  EXPECT_EQ(fuelPanelCoins->text, "500");
  EXPECT_EQ(engine.timeScale(), 0.001);
  EXPECT_TRUE(pulse->isPlaying());
  EXPECT_FALSE(bus->engineRunning);

  ASSERT_TRUE(cb::callOperation(*gm, "closeFuelPanel"));
  EXPECT_FALSE(panelShown());
  EXPECT_EQ(engine.timeScale(), 1.0);
  frames(20);
  EXPECT_FALSE(panelShown()) << "closed by the player, it stays closed";
  EXPECT_TRUE(pulse->isPlaying()) << "the fuel button keeps pulsing on an empty tank";
  // The big map hides the HUD buttons; back from it, the button still pulses.
  ASSERT_TRUE(cb::callOperation(*gm, "openBigMap"));
  ASSERT_TRUE(cb::callOperation(*gm, "closeBigMap"));
  const glm::vec3 before = pulse->object().get<cb::ui::RectTransform>()->localScale;
  frames(3);
  EXPECT_NE(pulse->object().get<cb::ui::RectTransform>()->localScale, before)
      << "the button swells and shrinks";
  EXPECT_FALSE(panelShown());

  // Half a tank from the panel: the engine starts, the pulse stops, and the next empty tank
  // opens the panel by itself again.
  ASSERT_TRUE(cb::callOperation(*gm, "openFuelPanel"));
  ASSERT_TRUE(cb::callOperation(*gm, "fillSomeFuelInTank"));
  EXPECT_FLOAT_EQ(bus->fuel, kTank / 2);
  EXPECT_TRUE(bus->engineRunning);
  EXPECT_TRUE(controls->engineOn);
  EXPECT_FALSE(pulse->isPlaying());
  EXPECT_FALSE(panelShown());
  bus->fuel = 0;
  frames(1);
  EXPECT_TRUE(panelShown());
}

// A forecourt zone with its marker; the bus drives in and out, and a crate that is not the bus
// falls into it.
TEST_F(FuelTest, AStationsZoneShowsTheRefuelButtonOnlyWhileTheBusIsInside) {
  cb::SceneObject *marker = nullptr, *crate = nullptr;
  more = [&](cb::Scene& s) {
    cb::SceneObject& zone = s.create("FuelZone");
    zone.setPosition({0, 1.5f, 40});
    auto* box = zone.add<cb::BoxCollider>();
    box->isTrigger = true;
    box->size = {8, 3, 20};
    marker = &s.create("particles", &zone);
    zone.add<game::fillingStationController>()->particles = marker;
    crate = &s.create("Crate");
    crate->setPosition({0, 6, 45});
    crate->add<cb::RigidBody>();
    crate->add<cb::BoxCollider>();
  };
  load();
  frames(30);
  EXPECT_FALSE(refuelButton->activeSelf()) << "the crate falling through is not the bus";
  EXPECT_TRUE(marker->activeSelf());

  bus->object().get<cb::RigidBody>()->setPosition({0, 0.02f, 40});
  frames(3);
  EXPECT_TRUE(refuelButton->activeSelf());
  EXPECT_FALSE(marker->activeSelf());

  // Driven out without pressing it.
  bus->object().get<cb::RigidBody>()->setPosition({0, 0.02f, 0});
  frames(3);
  EXPECT_FALSE(refuelButton->activeSelf());
  EXPECT_TRUE(marker->activeSelf());
}

// The real ad facade over the ad network: the fuel offer's video pays half a tank into the bus
// when it is watched to the end, and nothing when it is skipped; the coin video pays 150 coins.
// A new video loads 3 s of game time after the last one closes.
class FuelAdTest : public FuelTest {
 protected:
  FuelAdTest() {
    network.settings().initLatency = 0;
    network.settings().loadLatency = 0.2;
    engine.addSystem(&network);
    engine.registerScene("Ads", [](cb::Scene& s) { game::makeAdsManager(s); });
  }
  ~FuelAdTest() override { game::AdsManager::RewardType = 0; }
  // Watches the ad the facade shows to its end, or skips it.
  void watch(bool skip) {
    engine.advance(2.0, kFrame);
    if (skip) {
      ASSERT_TRUE(network.tapSkip());
    } else {
      engine.advance(3.1, kFrame);
      ASSERT_TRUE(network.tapClose());
    }
    engine.advance(1.0, kFrame);
  }
};

TEST_F(FuelAdTest, TheFuelVideoFillsHalfATankAndTheCoinVideoPaysOneHundredAndFiftyCoins) {
  engine.loadSceneNow("Ads");
  engine.advance(1.0, kFrame);
  ASSERT_NE(game::AdsManager::instance.get(), nullptr);
  startWith(0, 0);
  frames(1);
  ASSERT_TRUE(panelShown());

  ASSERT_TRUE(cb::callOperation(*gm, "fillSomeFuelWatchVideo"));
  EXPECT_EQ(game::AdsManager::RewardType, 2);
  watch(false);
  EXPECT_FLOAT_EQ(bus->fuel, kTank / 2);
  EXPECT_FLOAT_EQ(store->getFloat("Fuel2"), kTank / 2);
  EXPECT_FALSE(panelShown());
  EXPECT_EQ(engine.timeScale(), 1.0);
  EXPECT_TRUE(bus->engineRunning);
  EXPECT_TRUE(controls->openFuelPanelWhenEmpty);
  EXPECT_FALSE(pulse->isPlaying());
  engine.advance(3.5, kFrame);  // the next video loads

  ASSERT_TRUE(cb::callOperation(*gm, "WatchVideoreward"));
  EXPECT_EQ(game::AdsManager::RewardType, 1);
  watch(false);
  EXPECT_EQ(stored("Coins"), 150);
  EXPECT_FLOAT_EQ(bus->fuel, kTank / 2);
  engine.advance(3.5, kFrame);

  bus->fuel = 0;
  frames(1);
  ASSERT_TRUE(panelShown());
  ASSERT_TRUE(cb::callOperation(*gm, "fillSomeFuelWatchVideo"));
  watch(true);
  EXPECT_FLOAT_EQ(bus->fuel, 0) << "a skipped video pays nothing";
  EXPECT_TRUE(panelShown());
  EXPECT_EQ(stored("Coins"), 150);
}

}  // namespace
