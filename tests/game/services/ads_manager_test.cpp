#include <gtest/gtest.h>

#include "engine/core/core.hpp"
#include "engine/store/settings_store.hpp"
#include "game/play/game_play_controller.hpp"
#include "game/services/ad_rewards.hpp"
#include "game/services/ads_manager.hpp"
#include "game/services/house_ads.hpp"
#include "game/state/settings_keys.hpp"
#include "packages/ads/ad_network.hpp"
#include "tests/packages/temp_dir.hpp"

// The menu's controller and the task controller belong to libraries above this one; these take
// their rewards as they do, through the reward receivers. The gameplay controller is the real one.
namespace standin {

// Static, because the scenes create the controllers and a test has no handle on them. It outlives
// each scene and each test, so it has to be cleared before a new case is compared.
struct Calls {
  static inline std::vector<std::string> log;
};

struct MainMenuController : cb::Behaviour, game::CoinsRewardReceiver {
  void coinsUpdate(int n) override {
    Calls::log.push_back("menu.coinsUpdate " + std::to_string(n));
  }
};

struct TaskController : cb::Behaviour, game::TaskTimeRewardReceiver {
  void afterWatchVideo2XCoin() override { Calls::log.push_back("task.afterWatchVideo2XCoin"); }
};

}  // namespace standin

namespace {

using game::AdsManager;
using standin::Calls;

constexpr double kFrame = 1.0 / 60;

// Member order matters here: members are destroyed in reverse, so the engine goes first, while the
// network it calls and the store still exist. The store in turn closes before its scratch folder
// goes.
class AdsManagerTest : public ::testing::Test {
 protected:
  AdsManagerTest() {
    Calls::log.clear();
    // A static that would otherwise carry the last test's reward kind into this one.
    AdsManager::RewardType = 0;
    cb::SettingsStore::setCurrent(store.get());
    network.settings().initLatency = 0;
    // Half a second per load, so the 1.0 s that start() advances is enough for the first ads to
    // arrive. Tests that need an ad still loading raise this before they call start().
    network.settings().loadLatency = 0.5;
    engine.addSystem(&network);
    engine.registerScene("MainMenu", [this](cb::Scene& s) {
      game::makeAdsManager(s, isTest);
      s.create("Menu").add<standin::MainMenuController>();
    });
    engine.registerScene("GamePlay", [this](cb::Scene& s) {
      gameplay = s.create("Controller").add<game::GamePlayController>();
      // The panel starts active, so finding it inactive later proves that the fuel reward closed
      // it.
      gameplay->fuelPnl = &s.create("FuelPanel");
      s.create("Tasks").add<standin::TaskController>();
    });
  }
  ~AdsManagerTest() override { cb::SettingsStore::setCurrent(nullptr); }

  // The first scene, its facade started and the network's answers in.
  AdsManager& start() {
    engine.loadSceneNow("MainMenu");
    engine.advance(1.0, kFrame);
    return *AdsManager::instance.get();
  }
  void load(const char* scene) {
    // The load is only asked for here; the frame after it carries it out.
    engine.loadScene(scene);
    engine.runFrame(kFrame);
  }
  // Shows the loaded rewarded ad and watches it to the end, or skips it after 2 s.
  void watchRewarded(bool skip = false, const char* arriveIn = nullptr) {
    // The ad runs 2.0 s before the skip, or 2.0 + 3.1 = 5.1 s before the close. A scene named in
    // arriveIn loads between the two parts, so the ad is asked for in one scene and pays in the
    // other. The fatal assertions need a void function and leave only this helper, not the calling
    // test.
    AdsManager::instance->Show_Rewarded();
    engine.advance(2.0, kFrame);
    if (arriveIn) load(arriveIn);
    if (skip) {
      ASSERT_TRUE(network.tapSkip());
    } else {
      engine.advance(3.1, kFrame);
      ASSERT_TRUE(network.tapClose());
    }
    engine.advance(3.5, kFrame);  // closed, and the next one requested and loaded
  }
  int cash() const { return store->getInt(game::keys::Cash); }

  cb::test::ScratchDir dir;
  std::unique_ptr<cb::SettingsStore> store = cb::SettingsStore::open(dir.path() / "settings.db");
  bool isTest = false;
  game::GamePlayController* gameplay = nullptr;
  cb::AdNetwork network;
  cb::Engine engine;
};

TEST_F(AdsManagerTest, StartsTheNetworkAndRequestsBothBannersTheInterstitialAndTheRewardedAd) {
  AdsManager& ads = start();
  ASSERT_TRUE(ads.bannerView && ads.bannerView1 && ads.interstitial && ads.rewardedAd);
  EXPECT_TRUE(ads.interstitial->isLoaded());
  EXPECT_TRUE(ads.rewardedAd->isLoaded());
  EXPECT_EQ(ads.bannerView->size(), cb::AdSize::banner());
  EXPECT_EQ(ads.bannerView->position(), cb::AdPosition::Top);
  EXPECT_EQ(ads.bannerView1->size(), cb::AdSize::mediumRectangle());
  EXPECT_EQ(ads.bannerView1->position(), cb::AdPosition::BottomRight);
  // The rectangle is hidden from the start: only pause and result screens show it.
  ASSERT_EQ(network.visibleBanners().size(), 1u);
  EXPECT_EQ(network.visibleBanners()[0], ads.bannerView);
  ads.ShowBanner1();
  EXPECT_EQ(network.visibleBanners().size(), 2u);
  ads.HideBannerView1();
  EXPECT_EQ(network.visibleBanners().size(), 1u);
}

TEST_F(AdsManagerTest, TestIdentifiersReplaceAllFourUnitsTheBannersSharingOne) {
  for (bool test : {true, false}) {
    SCOPED_TRACE(test);
    isTest = test;
    // A separate engine for each pass, so the last pass's facade is gone before the next is built.
    // Beside a living one, the new copy would give way and keep the old identifiers from being
    // replaced.
    cb::Engine e;
    e.addSystem(&network);
    e.registerScene("MainMenu", [test](cb::Scene& s) { game::makeAdsManager(s, test); });
    e.loadSceneNow("MainMenu");
    e.runFrame(kFrame);
    AdsManager& ads = *AdsManager::instance.get();
    if (test) {
      EXPECT_EQ(ads.Banner_ID, cb::AdNetwork::kTestBannerId);
      EXPECT_EQ(ads.Banner_ID1, cb::AdNetwork::kTestBannerId);
      EXPECT_EQ(ads.interstitial_ID, cb::AdNetwork::kTestInterstitialId);
      EXPECT_EQ(ads.Rewarded_ID, cb::AdNetwork::kTestRewardedId);
      EXPECT_EQ(ads.rewardedAd->adUnitId(), cb::AdNetwork::kTestRewardedId);
    } else {
      EXPECT_EQ(ads.Banner_ID, "citybus-top-banner");
      EXPECT_NE(ads.Banner_ID1, ads.Banner_ID);
    }
  }
}

TEST_F(AdsManagerTest, ReloadingTheFirstSceneLeavesOneFacade) {
  AdsManager& first = start();
  auto banner = first.bannerView;
  load("GamePlay");
  // The builder makes another facade here, while the first has survived both loads. Two banners in
  // total show that the copy gave way before it asked for its own.
  load("MainMenu");
  engine.advance(1.0, kFrame);
  EXPECT_EQ(engine.findObjectsOfType<AdsManager>().size(), 1u);
  EXPECT_EQ(AdsManager::instance.get(), &first);
  EXPECT_EQ(first.bannerView, banner) << "the later copy requested nothing";
  EXPECT_EQ(network.bannerCount(), 2u);
}

TEST_F(AdsManagerTest,
       ARewardedPressBeforeAnyAdLoadedShowsNothingAndRequestsAgainThreeSecondsLater) {
  // Far longer than the test runs, so the ad that start() requested is still loading at each
  // press.
  network.settings().loadLatency = 100;
  AdsManager& ads = start();
  auto first = ads.rewardedAd;
  ASSERT_FALSE(first->isLoaded());
  ads.Show_Rewarded();
  // Stops just short of the three-second wait, then 0.1 s more completes it: the same ad object
  // before, a new one after.
  engine.advance(2.9, kFrame);
  EXPECT_EQ(network.fullScreen(), nullptr);
  EXPECT_EQ(ads.rewardedAd, first);
  engine.advance(0.1, kFrame);
  EXPECT_NE(ads.rewardedAd, first);
  EXPECT_TRUE(ads.rewardedAd->isLoading());

  // The wait is in scaled time: under the pause's time scale it stretches.
  auto second = ads.rewardedAd;
  engine.setTimeScale(0.001);
  ads.Show_Rewarded();
  // 3.5 s at a scale of 0.001 is 0.0035 s of game time, nowhere near the three seconds, so the ad
  // isn't replaced.
  engine.advance(3.5, kFrame);
  EXPECT_EQ(ads.rewardedAd, second);
}

TEST_F(AdsManagerTest,
       AnInterstitialAskedForBeforeItLoadedStartsANewLoadAndAClosedOneIsReplacedAtOnce) {
  network.settings().loadLatency = 100;
  AdsManager& ads = start();
  auto first = ads.interstitial;
  // Unlike the rewarded ad, nothing waits here: the replacement is requested inside the call. The
  // ask also counts as the install's first interstitial moment, which is why the later one can
  // show its ad.
  ads.Show_Interstitial();
  EXPECT_EQ(network.fullScreen(), nullptr);
  EXPECT_NE(ads.interstitial, first);
  EXPECT_TRUE(ads.interstitial->isLoading());

  // The pending load keeps its long delay, so a new request is made after the change. It arrives
  // within one frame, before the listeners are added, which leaves them to count only the ad that
  // follows the close.
  network.settings().loadLatency = 0;
  ads.RequestInterstitial();
  engine.runFrame(kFrame);
  int loaded = 0, closed = 0;
  ads.OnInterstitialLoaded.addListener([&] { ++loaded; });
  ads.OnInterstitialClosed.addListener([&] { ++closed; });
  auto shown = ads.interstitial;
  ads.Show_Interstitial();
  engine.advance(5.1, kFrame);
  ASSERT_TRUE(network.tapClose());
  engine.runFrame(kFrame);
  EXPECT_EQ(closed, 1);
  EXPECT_NE(ads.interstitial, shown) << "a new one is requested as soon as one closes";
  engine.runFrame(kFrame);
  EXPECT_EQ(loaded, 1);
}

TEST_F(AdsManagerTest, AFailedRewardedLoadRaisesItsOwnEventList) {
  struct Case {
    bool fail;
    int loaded, failed;
  };
  AdsManager& ads = start();
  int loaded = 0, failed = 0;
  ads.OnRewardedVideoLoaded.addListener([&] { ++loaded; });
  ads.OnRewardedVideoFailedToLoad.addListener([&] { ++failed; });
  for (Case c : {Case{true, 0, 1}, Case{false, 1, 0}}) {
    SCOPED_TRACE(c.fail);
    // The listeners stay for both passes, so the counts start from zero in each. The failing pass
    // expects 0 loaded and 1 failed, the other the reverse.
    loaded = failed = 0;
    network.settings().failLoads = c.fail;
    ads.Request_Rewarded();
    engine.advance(1.0, kFrame);
    EXPECT_EQ(loaded, c.loaded);
    EXPECT_EQ(failed, c.failed);
    network.settings().failLoads = false;
  }
}

TEST_F(AdsManagerTest, EveryEarnedRewardAddsFiftyCashWhateverTheKind) {
  start();
  int expected = 0;
  // Kind 7 stands for a value that no controller reward in these tests uses. Each watch leaves a
  // new ad loaded for the next pass, so the cash grows 50, 100, 150, 200, 250.
  for (int kind : {0, 1, 2, 3, 7}) {
    SCOPED_TRACE(kind);
    AdsManager::RewardType = kind;
    watchRewarded();
    expected += 50;
    EXPECT_EQ(cash(), expected);
  }
}

// The receiver is looked up when the reward arrives, not when the ad is asked for. Kind 1 shows
// it: in the menu its controller is told of 150 coins, but in the gameplay scene there is no such
// controller and the stored balance itself grows by 150.
TEST_F(AdsManagerTest, TheRewardGoesToTheControllerOfTheSceneItArrivesIn) {
  struct Case {
    int kind;
    const char* arriveIn;  // null: the menu it was asked for in
    std::vector<std::string> calls;
    int coins;             // added to the stored balance
    bool fuelPanelClosed;  // by the gameplay controller's fuel reward
  };
  const Case cases[] = {
      {1, nullptr, {"menu.coinsUpdate 150"}, 0, false},
      {1, "GamePlay", {}, 150, false},
      {2, "GamePlay", {}, 0, true},
      {3, "GamePlay", {"task.afterWatchVideo2XCoin"}, 0, false},
      {2, nullptr, {}, 0, false},  // no gameplay controller in the menu
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + (c.arriveIn ? c.arriveIn : " menu"));
    // Brings the menu back after a case that ended in the gameplay scene, so each ad is asked for
    // from the same place.
    start();
    Calls::log.clear();
    // The balance a level starts with at least, so the gameplay scene's start adds nothing.
    store->setInt(game::keys::Coins, 500);
    const int coins = store->getInt(game::keys::Coins);
    AdsManager::RewardType = c.kind;
    watchRewarded(false, c.arriveIn);
    EXPECT_EQ(Calls::log, c.calls);
    EXPECT_EQ(store->getInt(game::keys::Coins) - coins, c.coins);
    // The gameplay pointer is set only when that scene is built, and dangles once the menu
    // replaces it, so it is read only in cases that arrived there.
    if (c.arriveIn) {
      EXPECT_EQ(!gameplay->fuelPnl->activeSelf(), c.fuelPanelClosed);
    }
  }
}

TEST_F(AdsManagerTest, ASkippedRewardedAdPaysNothingAndTheNextOneIsRequested) {
  AdsManager& ads = start();
  AdsManager::RewardType = 1;
  auto shown = ads.rewardedAd;
  // A skip at 2 s comes before the reward is earned, so neither the fixed cash nor the reward of
  // kind 1 is paid.
  watchRewarded(true);
  EXPECT_EQ(cash(), 0);
  EXPECT_TRUE(Calls::log.empty());
  EXPECT_NE(ads.rewardedAd, shown);
  EXPECT_TRUE(ads.rewardedAd->isLoaded());
}

TEST_F(AdsManagerTest,
       TheFirstInterstitialMomentOfAnInstallLetsThePlayerStartAndTheNextShowsTheAd) {
  AdsManager& ads = start();
  ASSERT_TRUE(ads.interstitial->isLoaded());
  auto waiting = ads.interstitial;
  ads.Show_Interstitial();  // the first level choice of a fresh install
  engine.runFrame(kFrame);
  EXPECT_EQ(network.fullScreen(), nullptr);
  EXPECT_EQ(ads.interstitial, waiting) << "the loaded ad waits for the next moment";

  ads.Show_Interstitial();
  engine.runFrame(kFrame);
  ASSERT_NE(network.fullScreen(), nullptr);
  EXPECT_EQ(network.fullScreen()->format, cb::AdFormat::Interstitial);
  EXPECT_EQ(store->getInt("interstitialMoments"), 2) << "counted for the install, across sessions";
}

TEST_F(AdsManagerTest, TheNetworksAnswersAreLoggedAsTheFacadeReceivesThem) {
  // Capturing begins before start(), since the loaded message is logged during it.
  cb::LogCapture log;
  store->setInt("interstitialMoments", 1);  // a player past the first level choice
  AdsManager& ads = start();
  EXPECT_EQ(log.count("HandleRewardedAdLoaded event received"), 1);
  ads.Show_Interstitial();
  // No frame runs between the two calls, so the interstitial already holds the screen and the
  // network refuses the rewarded ad.
  ads.Show_Rewarded();  // behind the interstitial: fails to show
  engine.runFrame(kFrame);
  EXPECT_EQ(log.count("HandleAdOpening event received"), 1);
  EXPECT_TRUE(log.contains(
      "HandleRewardedAdFailedToShow event received with message: another full-screen ad"));
}

}  // namespace
