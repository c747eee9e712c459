#pragma once
// Our own ad network, as the game sees a mobile ad network: initialise with a completion callback,
// banners, interstitials and rewarded ads that load after a latency and fill or fail, and house
// ads on screen. It is an engine system: every answer and every ad event is queued and delivered
// on the main thread from its real-time frame phase (so also during a pause), and it calls its
// presenter there to draw the ads.
//
// The app makes one and adds it to the engine (declared before the engine, so it outlives it);
// ads reach the latest made and not yet gone through current().

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string_view>
#include <vector>

#include "engine/core/engine_system.hpp"
#include "packages/ads/ad.hpp"
#include "packages/ads/ad_network_settings.hpp"

namespace cb {

class AdPresenter;
class BannerView;

// The full-screen ad on screen.
struct FullScreenState {
  std::uint64_t showId = 0;  // new for every ad put on screen
  AdFormat format = AdFormat::Interstitial;
  std::string adUnitId;
  HouseAd creative;
  double shownFor = 0;     // real seconds on screen, from the frame after it opened
  double secondsLeft = 0;  // rewarded: the countdown
  bool closeAvailable = false;
  bool skipAvailable = false;
  bool rewardEarned = false;
};

class AdNetwork : public EngineSystem {
 public:
  // The network's published test unit identifiers: they always fill, whatever fillRate says.
  static constexpr std::string_view kTestBannerId = "cbads-test-banner-0000";
  static constexpr std::string_view kTestInterstitialId = "cbads-test-interstitial-0000";
  static constexpr std::string_view kTestRewardedId = "cbads-test-rewarded-0000";

  explicit AdNetwork(AdNetworkSettings settings = {});
  ~AdNetwork() override;
  AdNetwork(const AdNetwork&) = delete;
  AdNetwork& operator=(const AdNetwork&) = delete;

  static AdNetwork* current();

  AdNetworkSettings& settings() { return settings_; }
  const AdNetworkSettings& settings() const { return settings_; }

  // Completes after initLatency; once initialised, a further call completes in the next phase.
  void initialize(std::function<void(const InitializationStatus&)> done);
  bool initialized() const { return initialized_; }

  // ---- what the player sees
  // Banners on screen, oldest first.
  std::vector<std::shared_ptr<const BannerView>> visibleBanners() const;
  // Every banner not destroyed, shown or not.
  std::size_t bannerCount() const { return banners_.size(); }
  const FullScreenState* fullScreen() const { return showing_ ? &state_ : nullptr; }
  // The full-screen ad's buttons: false when the button is not there.
  bool tapClose();
  bool tapSkip();

  // Not owned; null draws nothing (the state above stays queryable).
  void setPresenter(AdPresenter* presenter) { presenter_ = presenter; }

  void animateRealTime(double realDt) override;

  // Hands a callback to the main thread: it runs in the next phase. Any thread.
  void post(std::function<void()> callback);

  // ---- for the ads
  void startLoad(const std::shared_ptr<Ad>& ad);
  void addBanner(const std::shared_ptr<BannerView>& banner);
  void removeBanner(const BannerView& banner);
  // Puts the ad on screen; false with the reason when another one is there.
  bool openFullScreen(const std::shared_ptr<Ad>& ad, AdError& whyNot);

 private:
  struct PendingLoad {
    std::shared_ptr<Ad> ad;
    std::uint64_t ticket;
    double due;
  };
  struct PendingInit {
    std::function<void(const InitializationStatus&)> done;
    double due;
  };

  void finishLoad(const PendingLoad& load);
  void tickFullScreen(double realDt);
  void closeFullScreen();
  void deliver();
  const HouseAd& creativeFor(AdFormat format) const;

  AdNetworkSettings settings_;
  double now_ = 0;  // real seconds of phases run
  bool initialized_ = false;
  std::vector<PendingInit> inits_;
  std::vector<PendingLoad> loads_;
  std::uint64_t nextTicket_ = 1;
  std::vector<std::shared_ptr<BannerView>> banners_;
  std::shared_ptr<Ad> showing_;
  FullScreenState state_;
  bool openedThisFrame_ = false;
  std::uint64_t nextShowId_ = 1;
  std::mt19937_64 fill_;
  AdPresenter* presenter_ = nullptr;

  std::mutex postMutex_;
  std::vector<std::function<void()>> posted_;
};

}  // namespace cb
