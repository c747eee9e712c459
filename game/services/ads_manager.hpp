#pragma once
// The game's one facade over the ad network: a top banner, a medium-rectangle banner at the bottom
// right shown only on pause and result screens, an interstitial and a rewarded ad. Other screens
// call only its show and hide operations; loading and reloading are its own business.
//
// The first facade started wins and survives scene loads; a later copy removes itself at its
// first frame. The first interstitial moment of an install (its first level choice) shows nothing,
// so a new player starts the first level uncovered. Reloads: an interstitial is requested again as
// soon as one closes and whenever a show is asked for before one has loaded; a rewarded ad is
// requested again 3 s (scaled time) after every Show_Rewarded and after every close. Every new
// request replaces the ad object, but the handlers of the old one stay attached, so the ad on
// screen still delivers its reward.

#include <memory>
#include <string>

#include "engine/core/behaviour.hpp"
#include "engine/core/event.hpp"
#include "engine/core/routine.hpp"
#include "packages/ads/banner_view.hpp"
#include "packages/ads/interstitial_ad.hpp"
#include "packages/ads/rewarded_ad.hpp"

namespace game {

class AdsManager : public cb::Behaviour {
 public:
  static inline cb::Ref<AdsManager> instance;
  // The kind of reward the caller wants from the rewarded ad it is about to show: 1 coins
  // (RewardUser1), 2 fuel (RewardUser2), 3 task time (RewardUser3). Kept until a caller writes it.
  static inline int RewardType = 0;

  // Replaces the four unit identifiers by the network's test identifiers at start.
  bool isTest = false;
  std::string Banner_ID;
  std::string Banner_ID1;  // with isTest, the same test identifier as Banner_ID
  std::string interstitial_ID;
  std::string Rewarded_ID;
  std::string _gameId;
  std::shared_ptr<cb::BannerView> bannerView;   // the top banner
  std::shared_ptr<cb::BannerView> bannerView1;  // the rectangle banner
  std::shared_ptr<cb::InterstitialAd> interstitial;
  std::shared_ptr<cb::RewardedAd> rewardedAd;

  cb::Event<> OnInterstitialLoaded;
  cb::Event<> OnInterstitialFailedToLoad;
  cb::Event<> OnInterstitialOpened;
  cb::Event<> OnInterstitialClosed;
  cb::Event<> OnInterstitialLeavingApp;
  cb::Event<> OnRewardedVideoLoaded;
  cb::Event<> OnRewardedVideoFailedToLoad;
  cb::Event<> OnRewardedVideoOpened;
  cb::Event<> OnRewardedVideoClosed;
  cb::Event<> OnRewardedVideoLeavingApp;
  cb::Event<> OnRewardedVideoStarted;
  cb::Event<> OnRewardedVideoEnded;

  // Requests, in this order: the top banner, the interstitial, the rectangle banner, the rewarded
  // ad.
  void InitializeAds();
  void RequestBanner();
  void RequestBanner1();
  void RequestInterstitial();
  void Request_Rewarded();
  void ShowBanner();
  void ShowBanner1();
  void HideBannerView1();
  void DestroyBanner();
  void Show_Interstitial();
  void Show_Rewarded();
  void Call_Load_Interstitial();
  void Call_Load_Rewarded();
  // The rewards go to the scene's receiver of their kind (ad_rewards.hpp); none, nothing.
  // 150 coins: the menu's coinsUpdate in the menu, the gameplay controller's in a level.
  void RewardUser1();
  // Half a tank of fuel through the gameplay controller.
  void RewardUser2();
  // The task timer back to 60 s through the task controller.
  void RewardUser3();

  cb::Routine LoadInter();
  cb::Routine LoadRewarded();

  void start() override;
  void describe(cb::Fields& f) override;
  void operations(cb::Operations& ops) override;

 private:
  void HandleUserEarnedReward();
};

// What the screens ask of the ads; nothing happens while there is no facade (a test scene, say).
namespace ads {
inline void showBanner() {
  if (auto* a = AdsManager::instance.get()) a->ShowBanner1();
}
inline void hideBanner() {
  if (auto* a = AdsManager::instance.get()) a->HideBannerView1();
}
inline void showInterstitial() {
  if (auto* a = AdsManager::instance.get()) a->Show_Interstitial();
}
}  // namespace ads

}  // namespace game
