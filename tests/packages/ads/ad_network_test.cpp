/*
 * Runs the ad network inside an engine whose frames are stepped by hand, and checks what each ad
 * reports and when. A test creates an ad, attaches a Recorder, asks for a load or a show, and then
 * runs frames, because answers arrive during a frame and not inside the call. The fixture sets
 * both latencies to zero so that one frame is enough for an answer, while tests about delays build
 * their own network and engine. Exact event lists are compared, so a missing, repeated or
 * misplaced event fails the test.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/core.hpp"
#include "packages/ads/ad_network.hpp"
#include "packages/ads/banner_view.hpp"
#include "packages/ads/interstitial_ad.hpp"
#include "packages/ads/rewarded_ad.hpp"

namespace {

using cb::AdErrorCode;
using cb::AdNetwork;

constexpr double kFrame = 1.0 / 60;

// What an ad reported, in order.
struct Recorder {
  // Names are appended in arrival order and never cleared, so a Recorder has to be fresh for each
  // ad whose whole history is compared.
  std::vector<std::string> events;
  std::optional<AdErrorCode> error;
  // Thread that delivered the latest event; the load test compares it with the test's own thread.
  std::thread::id thread;

  void watch(cb::Ad& ad) {
    ad.onAdLoaded.addListener([this] { note("loaded"); });
    ad.onAdFailedToLoad.addListener([this](const cb::AdError& e) {
      error = e.code;
      note("failed");
    });
  }
  void watch(cb::InterstitialAd& ad) {
    // The cast selects the overload for the base class. Without it the call would pick this same
    // overload again and recurse without end.
    watch(static_cast<cb::Ad&>(ad));
    ad.onAdOpening.addListener([this] { note("opening"); });
    ad.onAdClosed.addListener([this] { note("closed"); });
  }
  void watch(cb::RewardedAd& ad) {
    watch(static_cast<cb::Ad&>(ad));
    ad.onAdOpening.addListener([this] { note("opening"); });
    ad.onAdFailedToShow.addListener([this](const cb::AdError& e) {
      error = e.code;
      note("failedToShow");
    });
    ad.onUserEarnedReward.addListener([this](const cb::Reward&) { note("reward"); });
    ad.onAdClosed.addListener([this] { note("closed"); });
  }
  void note(std::string what) {
    events.push_back(std::move(what));
    thread = std::this_thread::get_id();
  }
};

class AdNetworkTest : public ::testing::Test {
 protected:
  AdNetworkTest() {
    // Zero latency still leaves the answer to the next frame, which is why initialise() and
    // loaded() each run one.
    network.settings().initLatency = 0;
    network.settings().loadLatency = 0;
    engine.addSystem(&network);
  }
  void initialise() {
    network.initialize({});
    engine.runFrame(kFrame);
  }
  // A loaded ad of the kind, watched from creation.
  template <class T>
  std::shared_ptr<T> loaded(Recorder& rec, std::string id = "unit") {
    // The listeners go on before loadAd(), so the "loaded" event is in the record by the time the
    // ad is returned. initialise() must have run first, or the load ends in NotInitialized.
    auto ad = T::create(std::move(id));
    rec.watch(*ad);
    ad->loadAd(cb::AdRequest::Builder().build());
    engine.runFrame(kFrame);
    return ad;
  }

  // Declared before the engine, so it is destroyed after the engine that was given its address.
  AdNetwork network;
  cb::Engine engine;
};

TEST_F(AdNetworkTest, LoadsSucceedFailOrArriveLateAsTheSettingsSay) {
  struct Case {
    const char* name;
    double latency;
    double fillRate;
    bool failLoads;
    std::string unit;
    bool initialised;
    std::optional<AdErrorCode> error;
  };
  // An empty error means the load must succeed. With a fill rate of 0, "unit" ends in NoFill while
  // the test interstitial id still loads.
  const Case cases[] = {
      {"at once", 0, 1, false, "unit", true, {}},
      {"late", 2.0, 1, false, "unit", true, {}},
      {"failing", 0, 1, true, "unit", true, AdErrorCode::NetworkError},
      {"no fill", 0, 0, false, "unit", true, AdErrorCode::NoFill},
      {"test unit fills", 0, 0, false, std::string(AdNetwork::kTestInterstitialId), true, {}},
      {"no unit", 0, 1, false, "", true, AdErrorCode::InvalidRequest},
      {"before initialise", 0, 1, false, "unit", false, AdErrorCode::NotInitialized},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own network and engine, since the settings and the initialised state of
    // one case would otherwise carry into the next.
    AdNetwork net;
    net.settings().initLatency = 0;
    net.settings().loadLatency = c.latency;
    net.settings().fillRate = c.fillRate;
    net.settings().failLoads = c.failLoads;
    cb::Engine e;
    e.addSystem(&net);
    if (c.initialised) {
      net.initialize({});
      e.runFrame(kFrame);
    }
    Recorder rec;
    auto ad = cb::InterstitialAd::create(c.unit);
    rec.watch(*ad);
    ad->loadAd(cb::AdRequest::Builder().build());
    // Even a request that is bound to fail, such as one with an empty unit or one made before
    // initialisation, counts as loading until the frame answers it.
    EXPECT_TRUE(ad->isLoading());
    EXPECT_TRUE(rec.events.empty())
        << "answers come in the network's phase, never from inside the call";
    if (c.latency > 0) {
      // For the latency of 2.0 this runs 1.9 s with no answer, and the remaining 0.1 s must bring
      // it.
      e.advance(c.latency - 0.1, kFrame);
      EXPECT_TRUE(rec.events.empty());
      EXPECT_TRUE(ad->isLoading());
      e.advance(0.1, kFrame);
    } else {
      e.runFrame(kFrame);
    }
    EXPECT_FALSE(ad->isLoading());
    EXPECT_EQ(ad->isLoaded(), !c.error);
    // Exactly one event is expected, so a load that reported both outcomes, or one outcome twice,
    // would fail here.
    EXPECT_EQ(rec.events, std::vector<std::string>{c.error ? "failed" : "loaded"});
    EXPECT_EQ(rec.error, c.error);
    EXPECT_EQ(rec.thread, std::this_thread::get_id());
  }
}

TEST_F(AdNetworkTest, InitialisationCompletesAfterItsLatencyOnTheMainThread) {
  AdNetwork net;
  net.settings().initLatency = 0.5;
  cb::Engine e;
  e.addSystem(&net);
  int done = 0;
  // The weights tell the outcomes apart in one number: a single ready callback gives 1, two give
  // 2, and one that is not ready gives 100.
  net.initialize([&](const cb::InitializationStatus& s) { done += s.ready ? 1 : 100; });
  // 0.45 s is short of the 0.5 s latency, and the 0.05 s below completes it.
  e.advance(0.45, kFrame);
  EXPECT_EQ(done, 0);
  EXPECT_FALSE(net.initialized());
  e.advance(0.05, kFrame);
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(net.initialized());
}

TEST_F(AdNetworkTest, BannersShowOnceLoadedUnlessHiddenAndStayUntilDestroyed) {
  initialise();
  auto top = cb::BannerView::create("top", cb::AdSize::banner(), cb::AdPosition::Top);
  top->loadAd(cb::AdRequest::Builder().build());
  auto rect =
      cb::BannerView::create("rect", cb::AdSize::mediumRectangle(), cb::AdPosition::BottomRight);
  rect->loadAd(cb::AdRequest::Builder().build());
  rect->hide();  // before the load has answered
  engine.runFrame(kFrame);
  EXPECT_TRUE(rect->isLoaded());
  // Both banners are loaded, but the one hidden during its load must not appear when the answer
  // comes.
  ASSERT_EQ(network.visibleBanners().size(), 1u);
  EXPECT_EQ(network.visibleBanners()[0]->adUnitId(), "top");

  rect->show();
  EXPECT_EQ(network.visibleBanners().size(), 2u);
  EXPECT_EQ(network.visibleBanners()[1]->size(), cb::AdSize::mediumRectangle());

  // A banner let go of by its owner stays on screen, as a native view would.
  top.reset();
  EXPECT_EQ(network.visibleBanners().size(), 2u);
  // Destroying is final: the show() after it does not bring the banner back. The one left is
  // "top", whose owner's pointer is already gone.
  rect->destroy();
  rect->show();
  EXPECT_EQ(network.visibleBanners().size(), 1u);
  EXPECT_EQ(network.bannerCount(), 1u);
}

TEST_F(AdNetworkTest, AnInterstitialClosesOnlyAfterFiveSecondsOfRealTimeEvenDuringAPause) {
  initialise();
  Recorder rec;
  auto ad = loaded<cb::InterstitialAd>(rec);
  // With a time scale of 0 game time stands still, so the close button can only appear if the ad
  // counts real time.
  engine.setTimeScale(0);
  ad->show();
  EXPECT_FALSE(ad->isLoaded()) << "a shown ad is spent";
  engine.runFrame(kFrame);  // the frame it opens in
  ASSERT_NE(network.fullScreen(), nullptr);
  EXPECT_EQ(network.fullScreen()->format, cb::AdFormat::Interstitial);

  // The opening frame has already run, so 4.9 s leaves the button just short of its 5 s and the
  // next 0.1 s reaches it. Skipping is refused too, as an interstitial offers only a close.
  engine.advance(4.9, kFrame);
  EXPECT_FALSE(network.fullScreen()->closeAvailable);
  EXPECT_FALSE(network.tapClose());
  EXPECT_FALSE(network.tapSkip());
  engine.advance(0.1, kFrame);
  EXPECT_TRUE(network.fullScreen()->closeAvailable);
  // The full-screen slot empties as soon as the tap returns; one more frame runs before the event
  // list is compared.
  EXPECT_TRUE(network.tapClose());
  EXPECT_EQ(network.fullScreen(), nullptr);
  engine.runFrame(kFrame);
  EXPECT_EQ(rec.events, (std::vector<std::string>{"loaded", "opening", "closed"}));

  cb::LogCapture log;
  ad->show();  // spent: nothing opens
  EXPECT_EQ(network.fullScreen(), nullptr);
  EXPECT_TRUE(log.contains("not shown"));
}

TEST_F(AdNetworkTest, ARewardedAdPaysOnlyWhenItsCountdownEnds) {
  initialise();
  struct Case {
    const char* name;
    double watched;  // real seconds before the player taps
    bool skip;
    std::vector<std::string> events;
  };
  // The two cases sit on either side of the 5 s countdown: 4.9 s still offers the skip and pays
  // nothing, 5.0 s has paid and offers the close.
  const Case cases[] = {
      {"skipped", 4.9, true, {"loaded", "opening", "closed"}},
      {"watched", 5.0, false, {"loaded", "opening", "reward", "closed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recorder rec;
    auto ad = loaded<cb::RewardedAd>(rec);
    ad->show();
    engine.runFrame(kFrame);
    ASSERT_NE(network.fullScreen(), nullptr);
    EXPECT_TRUE(network.fullScreen()->skipAvailable);
    engine.advance(c.watched, kFrame);
    // The reward is already marked as earned here, before any tap, so it depends on the countdown
    // and not on how the ad is closed.
    EXPECT_EQ(network.fullScreen()->rewardEarned, !c.skip);
    EXPECT_EQ(network.fullScreen()->skipAvailable, c.skip);
    if (c.skip) {
      EXPECT_FALSE(network.tapClose()) << "no close button during the countdown";
      EXPECT_TRUE(network.tapSkip());
    } else {
      EXPECT_FALSE(network.tapSkip()) << "no skip button once the countdown ended";
      EXPECT_TRUE(network.tapClose());
    }
    // The extra second gives a late or repeated event the chance to show up in the list compared
    // below.
    engine.advance(1.0, kFrame);
    EXPECT_EQ(network.fullScreen(), nullptr);
    EXPECT_EQ(rec.events, c.events);
  }
}

TEST_F(AdNetworkTest, ARewardedAdNotLoadedOrBehindAnotherFailsToShow) {
  initialise();
  Recorder early;
  auto notYet = cb::RewardedAd::create("unit");
  early.watch(*notYet);
  // loadAd() was never called. The refusal comes through onAdFailedToShow once a frame has run.
  notYet->show();
  engine.runFrame(kFrame);
  EXPECT_EQ(early.events, std::vector<std::string>{"failedToShow"});
  EXPECT_EQ(early.error, AdErrorCode::NotReady);

  Recorder first, second;
  auto a = loaded<cb::RewardedAd>(first);
  auto b = loaded<cb::RewardedAd>(second);
  // Both are asked for before any frame runs. The first takes the screen, and the second is
  // refused but keeps its load.
  a->show();
  b->show();
  engine.runFrame(kFrame);
  EXPECT_EQ(second.events, (std::vector<std::string>{"loaded", "failedToShow"}));
  EXPECT_EQ(second.error, AdErrorCode::AlreadyShowing);
  EXPECT_TRUE(b->isLoaded()) << "an ad that could not show is still there to show";
}

TEST_F(AdNetworkTest, AnAdReplacedByItsOwnerStillDeliversWhileOnScreen) {
  initialise();
  Recorder rec;
  auto ad = loaded<cb::RewardedAd>(rec);
  ad->show();
  // A weak pointer watches the ad without keeping it alive. Once `ad` is reassigned below, the
  // test holds no owning pointer, so the ad survives only if something else owns it while it is on
  // screen.
  std::weak_ptr<cb::RewardedAd> shown = ad;
  ad = cb::RewardedAd::create("unit");  // the owner asks for a fresh one
  engine.advance(5.1, kFrame);
  EXPECT_FALSE(shown.expired());
  EXPECT_TRUE(network.tapClose());
  engine.runFrame(kFrame);
  EXPECT_EQ(rec.events, (std::vector<std::string>{"loaded", "opening", "reward", "closed"}));
}

}  // namespace
