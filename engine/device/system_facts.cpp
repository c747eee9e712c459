#include "engine/device/system_facts.hpp"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <charconv>
#include <fstream>
#include <sstream>
#include <string>

namespace cb {

std::optional<int> parseMemTotalMb(std::string_view text) {
  constexpr std::string_view kKey = "MemTotal:";
  std::size_t at = 0;
  while ((at = text.find(kKey, at)) != std::string_view::npos) {
    if (at == 0 || text[at - 1] == '\n') break;
    at += kKey.size();
  }
  if (at == std::string_view::npos) return std::nullopt;
  std::size_t i = at + kKey.size();
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  long long kb = 0;
  auto [end, ec] = std::from_chars(text.data() + i, text.data() + text.size(), kb);
  if (ec != std::errc() || end == text.data() + i || kb <= 0) return std::nullopt;
  return static_cast<int>(kb / 1024);
}

std::optional<int> readSystemMemoryMb() {
  std::ifstream in("/proc/meminfo");
  if (!in) return std::nullopt;
  std::stringstream ss;
  ss << in.rdbuf();
  return parseMemTotalMb(ss.str());
}

NetworkReachability classifyInterface(std::string_view name) {
  for (std::string_view carrier : {"wwan", "rmnet", "ccmni", "pdp", "ppp"})
    if (name.substr(0, carrier.size()) == carrier) return NetworkReachability::ReachableViaCarrierDataNetwork;
  return NetworkReachability::ReachableViaLocalAreaNetwork;
}

NetworkReachability probeReachability() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
  NetworkReachability best = NetworkReachability::NotReachable;
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    if (!a->ifa_addr || !a->ifa_name) continue;
    unsigned flags = a->ifa_flags;
    if ((flags & IFF_LOOPBACK) || !(flags & IFF_UP) || !(flags & IFF_RUNNING)) continue;
    int family = a->ifa_addr->sa_family;
    if (family == AF_INET6) {
      // A link-local address alone reaches no further than the cable.
      const auto* in6 = reinterpret_cast<const sockaddr_in6*>(a->ifa_addr);
      if (IN6_IS_ADDR_LINKLOCAL(&in6->sin6_addr)) continue;
    } else if (family != AF_INET) {
      continue;
    }
    NetworkReachability kind = classifyInterface(a->ifa_name);
    // A local network wins over mobile data, as the phone would use it.
    if (kind == NetworkReachability::ReachableViaLocalAreaNetwork || best == NetworkReachability::NotReachable)
      best = kind;
  }
  freeifaddrs(list);
  return best;
}

}  // namespace cb
