#include "packages/ads/ad.hpp"

#include "engine/core/log.hpp"
#include "packages/ads/ad_network.hpp"

namespace cb {

void Ad::load(const AdRequest&) {
  AdNetwork* network = AdNetwork::current();
  if (!network) {
    // No network to hand the answer over: the ad simply never loads.
    logWarning("ads: no ad network, the " + std::string(adFormatName(format_)) + " '" + unitId_ +
               "' is not loaded");
    return;
  }
  if (format_ != AdFormat::Banner) loaded_ = false;
  network->startLoad(shared_from_this());
}

}  // namespace cb
