#pragma once
// Facts read from the system, kept apart from Device so they can be tested on given text.

#include <optional>
#include <string>
#include <string_view>

namespace cb {

enum class NetworkReachability {
  NotReachable,
  ReachableViaCarrierDataNetwork,
  ReachableViaLocalAreaNetwork
};

// MemTotal of a /proc/meminfo text, in MB; nullopt when absent.
std::optional<int> parseMemTotalMb(std::string_view meminfo);
// Reads /proc/meminfo; nullopt when it cannot.
std::optional<int> readSystemMemoryMb();

// VmHWM (the peak resident set) of a /proc/<pid>/status text, in MB; nullopt when absent.
std::optional<int> parsePeakResidentMb(std::string_view status);
// This process's peak resident set from /proc/self/status; nullopt when it cannot be read.
std::optional<int> readPeakResidentMb();
// VmRSS (the resident set now) of a status text, and this process's, in MB.
std::optional<int> parseResidentMb(std::string_view status);
std::optional<int> readResidentMb();

// Whether the machine has a default route (IPv4 /proc/net/route, else IPv6 /proc/net/ipv6_route),
// classified by the route's interface: a mobile data interface (wwan*, rmnet*, ccmni*) counts as
// the carrier's network. Where neither table can be read, whether an interface other than
// loopback is up with an address. Never waits on the network.
NetworkReachability probeReachability();
// The interface of the first usable default route in the text of /proc/net/route (IPv4) or
// /proc/net/ipv6_route (IPv6); nullopt when there is none. Loopback and reject routes do not count.
std::optional<std::string> defaultRouteInterfaceV4(std::string_view procNetRoute);
std::optional<std::string> defaultRouteInterfaceV6(std::string_view procNetIpv6Route);
NetworkReachability classifyInterface(std::string_view name);

}  // namespace cb
