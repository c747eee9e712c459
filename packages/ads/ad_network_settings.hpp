#pragma once
// How the ad network behaves: how long it takes to answer, how often it has an ad, whether every
// load fails, and the full-screen timings. Tests set these to make loads fail, succeed at once or
// arrive late.

#include <cstdint>

#include "packages/ads/ad_types.hpp"

namespace cb {

struct AdNetworkSettings {
  double initLatency = 0.3;  // real seconds from initialize to its completion
  double loadLatency = 1.0;  // real seconds from a load to its answer; 0 answers in the same frame
  double fillRate = 1.0;     // share of loads that get an ad, 0 to 1
  bool failLoads = false;    // every load fails with a network error
  std::uint64_t fillSeed = 1;
  double interstitialCloseDelay = 5.0;  // real seconds before the close button shows
  double rewardedLength = 5.0;          // real seconds of the rewarded countdown
  Reward reward{"reward", 1};

  HouseAd bannerAd{"House ad", ""};
  HouseAd interstitialAd{"House ad", ""};
  HouseAd rewardedAd{"House ad", ""};
};

}  // namespace cb
