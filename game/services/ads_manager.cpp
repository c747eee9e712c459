/*
 * Keeps one ads facade alive across scenes and pays out what a watched ad earns. Start-up claims
 * the shared instance, settles the unit identifiers, sets the house creatives and initializes the
 * network, whose callback makes the first requests. Each request method builds a new ad object,
 * attaches its handlers and only then loads it. An earned reward first adds to the saved cash, and
 * then RewardType picks the receiver in the scene. Callbacks hold a Ref to the facade and test it
 * before use, since they can run after the facade is gone.
 */
#include "game/services/ads_manager.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/statics.hpp"
#include "engine/store/settings_store.hpp"
#include "game/services/ad_rewards.hpp"
#include "game/services/house_ads.hpp"
#include "game/state/settings_keys.hpp"
#include "packages/ads/ad_network.hpp"

namespace game {

namespace {

constexpr double kReloadDelay = 3.0;
constexpr int kCoinsReward = 150;
// Added to the saved Cash for every earned reward, on top of what RewardType pays out.
constexpr int kCashPerReward = 50;
// How many interstitial moments this install has passed: the first one shows nothing.
constexpr const char* kInterstitialMoments = "interstitialMoments";

cb::AdRequest defaultRequest() { return cb::AdRequest::Builder().build(); }

}  // namespace

void AdsManager::start() {
  // The check comes before any other work, so a second copy makes no requests and leaves the first
  // copy's ads alone.
  if (instance && instance.get() != this) {
    engine().destroy(object());
    return;
  }
  instance = this;
  engine().dontDestroyOnLoad(object());
  // The identifiers must be replaced before initialize, because its callback creates the ads from
  // these fields.
  if (isTest) {
    Banner_ID = cb::AdNetwork::kTestBannerId;
    Banner_ID1 = cb::AdNetwork::kTestBannerId;
    interstitial_ID = cb::AdNetwork::kTestInterstitialId;
    Rewarded_ID = cb::AdNetwork::kTestRewardedId;
  }
  cb::AdNetwork* network = cb::AdNetwork::current();
  if (!network) {
    cb::logWarning("AdsManager: no ad network, no ads are shown");
    return;
  }
  // The creatives are set ahead of initialize, so the first requests already find them in the
  // network's settings.
  useHouseAds(*network);
  cb::Ref<AdsManager> self = this;
  network->initialize([self](const cb::InitializationStatus&) {
    if (self) self->InitializeAds();
  });
}

void AdsManager::InitializeAds() {
  RequestBanner();
  RequestInterstitial();
  RequestBanner1();
  Request_Rewarded();
}

void AdsManager::RequestBanner() {
  bannerView = cb::BannerView::create(Banner_ID, cb::AdSize::banner(), cb::AdPosition::Top);
  bannerView->loadAd(defaultRequest());
}

// The rectangle is loaded early but hidden at once; ShowBanner1 and HideBannerView1 then only
// switch its visibility, without a new request.
void AdsManager::RequestBanner1() {
  bannerView1 = cb::BannerView::create(Banner_ID1, cb::AdSize::mediumRectangle(),
                                       cb::AdPosition::BottomRight);
  bannerView1->loadAd(defaultRequest());
  bannerView1->hide();
}

void AdsManager::RequestInterstitial() {
  interstitial = cb::InterstitialAd::create(interstitial_ID);
  cb::Ref<AdsManager> self = this;
  interstitial->onAdLoaded.addListener([self] {
    if (self) self->OnInterstitialLoaded.invoke();
  });
  // A failed load is not retried: the next Show_Interstitial asks for a new one.
  interstitial->onAdFailedToLoad.addListener([](const cb::AdError&) {});
  interstitial->onAdOpening.addListener([] { cb::logInfo("HandleAdOpening event received"); });
  // The event runs before the new request, so its listeners still see the closed ad in
  // `interstitial`.
  interstitial->onAdClosed.addListener([self] {
    if (!self) return;
    self->OnInterstitialClosed.invoke();
    self->RequestInterstitial();
  });
  interstitial->loadAd(defaultRequest());
}

// Replaces rewardedAd by a new object with its own handlers. The reward handler leads to
// HandleUserEarnedReward and the close handler to a delayed reload, so paying out does not depend
// on the ad being closed.
void AdsManager::Request_Rewarded() {
  rewardedAd = cb::RewardedAd::create(Rewarded_ID);
  cb::Ref<AdsManager> self = this;
  rewardedAd->onAdLoaded.addListener([self] {
    cb::logInfo("HandleRewardedAdLoaded event received");
    if (self) self->OnRewardedVideoLoaded.invoke();
  });
  // No retry here: the reload after every Show_Rewarded tries again.
  rewardedAd->onAdFailedToLoad.addListener([self](const cb::AdError&) {
    if (self) self->OnRewardedVideoFailedToLoad.invoke();
  });
  rewardedAd->onAdOpening.addListener(
      [] { cb::logInfo("HandleRewardedAdOpening event received"); });
  rewardedAd->onAdFailedToShow.addListener([](const cb::AdError& error) {
    cb::logInfo("HandleRewardedAdFailedToShow event received with message: " + error.message);
  });
  rewardedAd->onUserEarnedReward.addListener([self](const cb::Reward&) {
    if (self) self->HandleUserEarnedReward();
  });
  rewardedAd->onAdClosed.addListener([self] {
    if (self) self->startRoutine(self->LoadRewarded());
  });
  rewardedAd->loadAd(defaultRequest());
}

void AdsManager::ShowBanner() { RequestBanner(); }

void AdsManager::ShowBanner1() {
  if (bannerView1) bannerView1->show();
}

void AdsManager::HideBannerView1() {
  if (bannerView1) bannerView1->hide();
}

void AdsManager::DestroyBanner() {
  if (bannerView) bannerView->destroy();
}

// Shows the loaded interstitial, or asks for one when none is ready; in that case nothing appears
// at this moment, even if the load succeeds soon after.
void AdsManager::Show_Interstitial() {
  // A fresh install goes from its first level choice straight into play: the first interstitial
  // moment of an install lets the player start, and the ad waits loaded for the next one.
  if (auto* store = cb::SettingsStore::current()) {
    // The count rises on every call, whether or not an ad is shown. On a fresh install the first
    // call reads 0, stores 1 and returns; the second reads 1, stores 2 and goes on to the show
    // below. Without a settings store this step is skipped, so even the first call may show an ad.
    int passed = store->getInt(kInterstitialMoments, 0);
    store->setInt(kInterstitialMoments, passed + 1);
    if (passed == 0) {
      if (!interstitial || !interstitial->isLoaded()) RequestInterstitial();
      return;
    }
  }
  if (interstitial && interstitial->isLoaded()) interstitial->show();
  else RequestInterstitial();
}

// The reload starts even when no ad was ready, so a press that shows nothing still leads to a new
// request 3 seconds later.
void AdsManager::Show_Rewarded() {
  if (rewardedAd && rewardedAd->isLoaded()) rewardedAd->show();
  startRoutine(LoadRewarded());
}

void AdsManager::Call_Load_Interstitial() { startRoutine(LoadInter()); }
void AdsManager::Call_Load_Rewarded() { startRoutine(LoadRewarded()); }

cb::Routine AdsManager::LoadInter() {
  co_await cb::waitSeconds(kReloadDelay);
  RequestInterstitial();
}

cb::Routine AdsManager::LoadRewarded() {
  co_await cb::waitSeconds(kReloadDelay);
  Request_Rewarded();
}

// The cash is saved first and for any RewardType, even one without a case below. With 200 saved
// and RewardType 1, the store gets 250 and then the scene's receiver is given 150 coins. The
// reward passed by the network is ignored; the amounts come from the constants above.
void AdsManager::HandleUserEarnedReward() {
  if (auto* store = cb::SettingsStore::current())
    store->setInt(keys::Cash, store->getInt(keys::Cash) + kCashPerReward);
  // RewardType is read when the reward is earned, not when the ad was shown, so writing it in
  // between changes the payout.
  switch (RewardType) {
    case 1:
      RewardUser1();
      break;
    case 2:
      RewardUser2();
      break;
    case 3:
      RewardUser3();
      break;
    default:
      break;
  }
}

void AdsManager::RewardUser1() {
  if (auto* receiver = findSingle<CoinsRewardReceiver>()) receiver->coinsUpdate(kCoinsReward);
}

void AdsManager::RewardUser2() {
  if (auto* receiver = findSingle<FuelRewardReceiver>()) receiver->afterWatchVideoFillFuel();
}

void AdsManager::RewardUser3() {
  if (auto* receiver = findSingle<TaskTimeRewardReceiver>()) receiver->afterWatchVideo2XCoin();
}

// The ad objects are left out because the request methods create them at run time.
void AdsManager::describe(cb::Fields& f) {
  f.field("isTest", isTest);
  f.field("Banner_ID", Banner_ID);
  f.field("Banner_ID1", Banner_ID1);
  f.field("interstitial_ID", interstitial_ID);
  f.field("Rewarded_ID", Rewarded_ID);
  f.field("_gameId", _gameId);
  f.field("OnInterstitialLoaded", OnInterstitialLoaded);
  f.field("OnInterstitialFailedToLoad", OnInterstitialFailedToLoad);
  f.field("OnInterstitialOpened", OnInterstitialOpened);
  f.field("OnInterstitialClosed", OnInterstitialClosed);
  f.field("OnInterstitialLeavingApp", OnInterstitialLeavingApp);
  f.field("OnRewardedVideoLoaded", OnRewardedVideoLoaded);
  f.field("OnRewardedVideoFailedToLoad", OnRewardedVideoFailedToLoad);
  f.field("OnRewardedVideoOpened", OnRewardedVideoOpened);
  f.field("OnRewardedVideoClosed", OnRewardedVideoClosed);
  f.field("OnRewardedVideoLeavingApp", OnRewardedVideoLeavingApp);
  f.field("OnRewardedVideoStarted", OnRewardedVideoStarted);
  f.field("OnRewardedVideoEnded", OnRewardedVideoEnded);
}

// These names are what wired buttons and other callers use to reach the methods, so renaming one
// breaks whoever refers to it by string.
void AdsManager::operations(cb::Operations& ops) {
  ops.add("InitializeAds", &AdsManager::InitializeAds);
  ops.add("RequestBanner", &AdsManager::RequestBanner);
  ops.add("RequestBanner1", &AdsManager::RequestBanner1);
  ops.add("RequestInterstitial", &AdsManager::RequestInterstitial);
  ops.add("Request_Rewarded", &AdsManager::Request_Rewarded);
  ops.add("ShowBanner", &AdsManager::ShowBanner);
  ops.add("ShowBanner1", &AdsManager::ShowBanner1);
  ops.add("HideBannerView1", &AdsManager::HideBannerView1);
  ops.add("DestroyBanner", &AdsManager::DestroyBanner);
  ops.add("Show_Interstitial", &AdsManager::Show_Interstitial);
  ops.add("Show_Rewarded", &AdsManager::Show_Rewarded);
  ops.add("Call_Load_Interstitial", &AdsManager::Call_Load_Interstitial);
  ops.add("Call_Load_Rewarded", &AdsManager::Call_Load_Rewarded);
  ops.add("RewardUser1", &AdsManager::RewardUser1);
  ops.add("RewardUser2", &AdsManager::RewardUser2);
  ops.add("RewardUser3", &AdsManager::RewardUser3);
  ops.add("LoadInter", &AdsManager::LoadInter);
  ops.add("LoadRewarded", &AdsManager::LoadRewarded);
}

namespace {
// The static members belong to the class and not to one object, so they are listed here and not in
// describe.
const cb::Statics::Entry kStatics{"AdsManager", [](cb::Fields& f) {
                                    f.field("RewardType", AdsManager::RewardType);
                                    f.field("instance", AdsManager::instance);
                                  }};
}  // namespace

}  // namespace game
