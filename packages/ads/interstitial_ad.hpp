#pragma once
// A full-screen ad between screens. Once shown, the player can close it after the network's close
// delay (5 s of real time); a shown ad is spent, and a new one must be loaded.

#include <memory>

#include "packages/ads/ad.hpp"

namespace cb {

class InterstitialAd : public Ad {
 public:
  static std::shared_ptr<InterstitialAd> create(std::string adUnitId);

  void loadAd(const AdRequest& request) { load(request); }
  // Shows the loaded ad; one not loaded, or another full-screen ad on screen, is a warning in the
  // log and nothing more.
  void show();

  Event<> onAdOpening;
  Event<> onAdClosed;

 private:
  explicit InterstitialAd(std::string adUnitId) : Ad(std::move(adUnitId), AdFormat::Interstitial) {}
};

}  // namespace cb
