/*
 * Runs a simulated ad network on one clock, now_, which moves only in animateRealTime.
 * Initialisations and loads wait in queues with a due time; each phase settles those that are due,
 * advances the full-screen ad, runs the posted callbacks and lets the presenter draw. State
 * changes first and its event goes through post, so listeners run after the change they hear
 * about. The single slot showing_ holds the full-screen ad, and opening and closing it switch the
 * input capture on and off.
 */
#include "packages/ads/ad_network.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/input/input.hpp"
#include "packages/ads/ad_presenter.hpp"
#include "packages/ads/banner_view.hpp"
#include "packages/ads/interstitial_ad.hpp"
#include "packages/ads/rewarded_ad.hpp"

namespace cb {

namespace {

AdNetwork* gCurrent = nullptr;

bool isTestUnit(std::string_view id) {
  return id == AdNetwork::kTestBannerId || id == AdNetwork::kTestInterstitialId ||
         id == AdNetwork::kTestRewardedId;
}

}  // namespace

std::string_view adFormatName(AdFormat format) {
  switch (format) {
    case AdFormat::Banner:
      return "banner";
    case AdFormat::Interstitial:
      return "interstitial";
    case AdFormat::Rewarded:
      return "rewarded";
  }
  return "ad";
}

// settings_ is declared before fill_, so the seed is read from the stored settings and not from
// the parameter, which has been moved from by then.
AdNetwork::AdNetwork(AdNetworkSettings settings)
    : settings_(std::move(settings)), fill_(settings_.fillSeed) {
  gCurrent = this;
}

AdNetwork::~AdNetwork() {
  // A network made later may already be current, and it must stay so when this one goes.
  if (gCurrent == this) gCurrent = nullptr;
  // Without this, the capture taken in openFullScreen would outlast the network.
  if (showing_) Input::get().setCaptured(false);
}

AdNetwork* AdNetwork::current() { return gCurrent; }

void AdNetwork::initialize(std::function<void(const InitializationStatus&)> done) {
  // Once initialised the entry is due at once but still waits for animateRealTime, so the callback
  // never runs inside this call.
  inits_.push_back({std::move(done), initialized_ ? now_ : now_ + settings_.initLatency});
}

void AdNetwork::post(std::function<void()> callback) {
  std::lock_guard lock(postMutex_);
  posted_.push_back(std::move(callback));
}

void AdNetwork::startLoad(const std::shared_ptr<Ad>& ad) {
  ad->loading_ = true;
  // The ad remembers only its newest ticket. After two loads with tickets 4 and 5 both entries
  // stay queued, and finishLoad drops 4 because the ad now holds 5.
  ad->ticket_ = nextTicket_++;
  loads_.push_back({ad, ad->ticket_, now_ + std::max(0.0, settings_.loadLatency)});
}

void AdNetwork::addBanner(const std::shared_ptr<BannerView>& banner) { banners_.push_back(banner); }

void AdNetwork::removeBanner(const BannerView& banner) {
  std::erase_if(banners_, [&](const auto& b) { return b.get() == &banner; });
}

std::vector<std::shared_ptr<const BannerView>> AdNetwork::visibleBanners() const {
  std::vector<std::shared_ptr<const BannerView>> out;
  for (const auto& b : banners_)
    if (b->isVisible()) out.push_back(b);
  return out;
}

const HouseAd& AdNetwork::creativeFor(AdFormat format) const {
  switch (format) {
    case AdFormat::Banner:
      return settings_.bannerAd;
    case AdFormat::Interstitial:
      return settings_.interstitialAd;
    case AdFormat::Rewarded:
      return settings_.rewardedAd;
  }
  return settings_.bannerAd;
}

void AdNetwork::finishLoad(const PendingLoad& load) {
  Ad& ad = *load.ad;
  if (ad.ticket_ != load.ticket) return;  // a newer load replaced this one
  ad.loading_ = false;
  std::optional<AdError> error;
  // The first check that fails decides the error, so an empty identifier gives InvalidRequest even
  // before initialisation. The draw comes last and lies in [0, 1): a rate of 1 always fills, a
  // rate of 0 never does, and test units skip it.
  if (ad.unitId_.empty())
    error = AdError{AdErrorCode::InvalidRequest, "the ad unit identifier is empty"};
  else if (!initialized_)
    error = AdError{AdErrorCode::NotInitialized, "the ad network is not initialised"};
  else if (settings_.failLoads) error = AdError{AdErrorCode::NetworkError, "network error"};
  else if (!isTestUnit(ad.unitId_) &&
           std::uniform_real_distribution<double>(0, 1)(fill_) >= settings_.fillRate)
    error = AdError{AdErrorCode::NoFill, "no fill"};

  std::shared_ptr<Ad> keep = load.ad;
  if (error) {
    // A banner that already has an ad keeps showing it when a reload fails.
    if (ad.format_ != AdFormat::Banner) ad.loaded_ = false;
    post([keep, e = *error] { keep->onAdFailedToLoad.invoke(e); });
  } else {
    ad.loaded_ = true;
    post([keep] { keep->onAdLoaded.invoke(); });
  }
}

bool AdNetwork::openFullScreen(const std::shared_ptr<Ad>& ad, AdError& whyNot) {
  if (showing_) {
    whyNot = {AdErrorCode::AlreadyShowing, "another full-screen ad is on screen"};
    return false;
  }
  if (!ad->isLoaded()) {
    whyNot = {AdErrorCode::NotReady, "the ad has not loaded"};
    return false;
  }
  ad->loaded_ = false;  // an ad is shown once
  showing_ = ad;
  state_ = FullScreenState{};
  state_.showId = nextShowId_++;
  state_.format = ad->format();
  state_.adUnitId = ad->adUnitId();
  // A copy, so changing the settings later does not alter the ad on screen.
  state_.creative = creativeFor(ad->format());
  if (ad->format() == AdFormat::Rewarded) {
    state_.secondsLeft = settings_.rewardedLength;
    state_.skipAvailable = true;
  }
  openedThisFrame_ = true;
  // A full-screen ad takes every key from the moment it opens: nothing behind it is driven.
  Input::get().setCaptured(true);
  return true;
}

void AdNetwork::tickFullScreen(double realDt) {
  if (!showing_) return;
  // The first tick after opening counts no time, since realDt may cover a stretch before the ad
  // was there.
  if (openedThisFrame_) {
    openedThisFrame_ = false;
    return;
  }
  state_.shownFor += realDt;
  if (state_.format == AdFormat::Interstitial) {
    if (state_.shownFor + kTimeEpsilon >= settings_.interstitialCloseDelay)
      state_.closeAvailable = true;
    return;
  }
  state_.secondsLeft = std::max(0.0, settings_.rewardedLength - state_.shownFor);
  // Ticks go on until the player closes the ad, so rewardEarned also keeps the reward from being
  // posted twice. The epsilon absorbs rounding in the summed frame times.
  if (state_.rewardEarned || state_.shownFor + kTimeEpsilon < settings_.rewardedLength) return;
  state_.secondsLeft = 0;
  state_.rewardEarned = true;
  state_.skipAvailable = false;
  state_.closeAvailable = true;
  auto ad = std::static_pointer_cast<RewardedAd>(showing_);
  post([ad, reward = settings_.reward] { ad->onUserEarnedReward.invoke(reward); });
}

void AdNetwork::closeFullScreen() {
  // The slot is emptied before onAdClosed is delivered, so a handler can open another ad right
  // away.
  std::shared_ptr<Ad> ad = std::move(showing_);
  showing_.reset();
  state_ = FullScreenState{};
  Input::get().setCaptured(false);
  if (ad->format() == AdFormat::Rewarded) {
    auto r = std::static_pointer_cast<RewardedAd>(ad);
    post([r] { r->onAdClosed.invoke(); });
  } else {
    auto i = std::static_pointer_cast<InterstitialAd>(ad);
    post([i] { i->onAdClosed.invoke(); });
  }
}

bool AdNetwork::tapClose() {
  if (!showing_ || !state_.closeAvailable) return false;
  closeFullScreen();
  return true;
}

bool AdNetwork::tapSkip() {
  if (!showing_ || !state_.skipAvailable) return false;
  closeFullScreen();
  return true;
}

void AdNetwork::animateRealTime(double realDt) {
  now_ += std::max(0.0, realDt);

  std::vector<PendingInit> dueInits;
  std::erase_if(inits_, [&](PendingInit& p) {
    if (p.due > now_ + kTimeEpsilon) return false;
    dueInits.push_back(std::move(p));
    return true;
  });
  // Initialisations settle before loads, so a load due in the same phase already finds the network
  // initialised.
  for (auto& p : dueInits) {
    initialized_ = true;
    if (p.done) post([done = std::move(p.done)] { done(InitializationStatus{true}); });
  }

  std::vector<PendingLoad> dueLoads;
  std::erase_if(loads_, [&](PendingLoad& l) {
    if (l.due > now_ + kTimeEpsilon) return false;
    dueLoads.push_back(std::move(l));
    return true;
  });
  // A latency changed between requests can reorder answers: a load at 0 s with latency 1 is due at
  // 1.0, one at 0.1 s with latency 0.2 at 0.3. Equal due times keep the order of the requests.
  std::stable_sort(dueLoads.begin(), dueLoads.end(),
                   [](const auto& a, const auto& b) { return a.due < b.due; });
  for (const auto& l : dueLoads) finishLoad(l);

  // Ticking before deliver lets a reward earned now reach its listener in this phase, and
  // presenting last shows what the handlers opened or closed.
  tickFullScreen(realDt);
  deliver();
  if (presenter_) presenter_->present(*this);
}

void AdNetwork::deliver() {
  // Callbacks posted while these run (a reload from a closed handler) wait for the next phase.
  std::vector<std::function<void()>> due;
  {
    // The lock covers only the swap. Held during the callbacks, it would deadlock one that calls
    // post.
    std::lock_guard lock(postMutex_);
    due.swap(posted_);
  }
  for (auto& fn : due) fn();
}

}  // namespace cb
