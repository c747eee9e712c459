#pragma once
// Facts read from the system, kept apart from Device so they can be tested on given text.

#include <optional>
#include <string_view>

namespace cb {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

// MemTotal of a /proc/meminfo text, in MB; nullopt when absent.
std::optional<int> parseMemTotalMb(std::string_view meminfo);
// Reads /proc/meminfo; nullopt when it cannot.
std::optional<int> readSystemMemoryMb();

// Whether a network interface other than loopback is up and has an address; a mobile data
// interface (wwan*, rmnet*, ccmni*) counts as the carrier's network. Never waits on the network.
NetworkReachability probeReachability();
NetworkReachability classifyInterface(std::string_view name);

}  // namespace cb
