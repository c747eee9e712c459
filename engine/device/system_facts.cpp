/*
 * Reads memory figures and network reachability from /proc text, with parsing split from file
 * access. The memory functions share one path: find a key at a line start, read its kB figure,
 * divide down to MB. Reachability looks for a default route in the IPv4 table, then in the IPv6
 * one, and classifies the interface it names. Only when neither table can be opened does it walk
 * the interface list instead. Unreadable or malformed memory text gives nullopt rather than a
 * made-up number.
 */
#include "engine/device/system_facts.hpp"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <charconv>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace cb {

namespace {

// The kB figure after `key` at the start of a line of a /proc text.
std::optional<long long> kilobytesAfter(std::string_view text, std::string_view key) {
  std::size_t at = 0;
  // A match inside a line is skipped, so the key counts only at the start of the text or right
  // after a newline.
  while ((at = text.find(key, at)) != std::string_view::npos) {
    if (at == 0 || text[at - 1] == '\n') break;
    at += key.size();
  }
  if (at == std::string_view::npos) return std::nullopt;
  std::size_t i = at + key.size();
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  long long kb = 0;
  // from_chars does not skip blanks itself, hence the loop before it. It stops at the first
  // non-digit, so the " kB" after the number does no harm.
  auto [end, ec] = std::from_chars(text.data() + i, text.data() + text.size(), kb);
  if (ec != std::errc() || end == text.data() + i || kb <= 0) return std::nullopt;
  return kb;
}

std::optional<std::string> readText(const char* path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

namespace {
std::optional<int> megabytesAfter(std::string_view text, std::string_view key) {
  auto kb = kilobytesAfter(text, key);
  // Integer division rounds down: 2047 kB gives 1 MB, and anything under 1024 kB gives 0, which is
  // still a value and not nullopt.
  return kb ? std::optional<int>(static_cast<int>(*kb / 1024)) : std::nullopt;
}

std::optional<int> megabytesIn(const char* path, std::string_view key) {
  auto text = readText(path);
  return text ? megabytesAfter(*text, key) : std::nullopt;
}
}  // namespace

std::optional<int> parsePeakResidentMb(std::string_view s) { return megabytesAfter(s, "VmHWM:"); }
std::optional<int> readPeakResidentMb() { return megabytesIn("/proc/self/status", "VmHWM:"); }
std::optional<int> parseResidentMb(std::string_view s) { return megabytesAfter(s, "VmRSS:"); }
std::optional<int> readResidentMb() { return megabytesIn("/proc/self/status", "VmRSS:"); }
std::optional<int> parseMemTotalMb(std::string_view s) { return megabytesAfter(s, "MemTotal:"); }
std::optional<int> readSystemMemoryMb() { return megabytesIn("/proc/meminfo", "MemTotal:"); }

NetworkReachability classifyInterface(std::string_view name) {
  // Names match by prefix, so "wwan0" and "rmnet_data1" both count as carrier. Any other name,
  // such as "eth0" or "tun0", falls through to local network.
  for (std::string_view carrier : {"wwan", "rmnet", "ccmni", "pdp", "ppp"})
    if (name.substr(0, carrier.size()) == carrier)
      return NetworkReachability::ReachableViaCarrierDataNetwork;
  return NetworkReachability::ReachableViaLocalAreaNetwork;
}

namespace {

constexpr unsigned long kRouteUp = 0x0001;
constexpr unsigned long kRouteReject = 0x0200;

// The words are views into the line, so they are valid only while the table's text lives. Runs of
// blanks count as one separator.
std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

bool hexValue(std::string_view text, unsigned long& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out, 16);
  // The whole word must be hex digits: "0003" gives 3, while "Flags" from a header line is
  // rejected.
  return ec == std::errc() && end == text.data() + text.size();
}

bool allZero(std::string_view hex) {
  return !hex.empty() && hex.find_first_not_of('0') == std::string_view::npos;
}

// Calls `fn` with the words of every line of a /proc table.
template <class F>
std::optional<std::string> firstRoute(std::string_view text, F fn) {
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    if (auto name = fn(words(text.substr(at, end - at)))) return name;
    at = end + 1;
  }
  return std::nullopt;
}

std::optional<std::string> readWholeFile(const char* path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::stringstream ss;
  // An empty file gives an empty string, not nullopt, so probeReachability treats an empty table
  // as read and as having no route.
  ss << in.rdbuf();
  return ss.str();
}

NetworkReachability probeInterfaces();

}  // namespace

std::optional<std::string> defaultRouteInterfaceV4(std::string_view text) {
  // Iface Destination Gateway Flags RefCnt Use Metric Mask ...
  return firstRoute(text, [](const std::vector<std::string_view>& w) -> std::optional<std::string> {
    unsigned long flags = 0;
    if (w.size() < 8 || !allZero(w[1]) || !allZero(w[7]) || !hexValue(w[3], flags))
      return std::nullopt;
    // Flags 0003 pass, having the up bit and no reject bit; 0201 is up but rejects, so the search
    // goes on to the next line.
    if (!(flags & kRouteUp) || (flags & kRouteReject) || w[0] == "lo") return std::nullopt;
    return std::string(w[0]);
  });
}

std::optional<std::string> defaultRouteInterfaceV6(std::string_view text) {
  // dest destlen src srclen nexthop metric refcnt use flags iface
  return firstRoute(text, [](const std::vector<std::string_view>& w) -> std::optional<std::string> {
    unsigned long flags = 0;
    // Here a prefix length of zero, in the second word, does the job of the IPv4 mask. The
    // interface name comes last, not first.
    if (w.size() < 10 || w[0].size() != 32 || !allZero(w[0]) || !allZero(w[1]) ||
        !hexValue(w[8], flags))
      return std::nullopt;
    if (!(flags & kRouteUp) || (flags & kRouteReject) || w[9] == "lo") return std::nullopt;
    return std::string(w[9]);
  });
}

NetworkReachability probeReachability() {
  auto v4 = readWholeFile("/proc/net/route");
  auto v6 = readWholeFile("/proc/net/ipv6_route");
  // One readable table is enough to trust the routes; a machine with interfaces up but no default
  // route is then NotReachable.
  if (!v4 && !v6) return probeInterfaces();
  std::optional<std::string> iface;
  if (v4) iface = defaultRouteInterfaceV4(*v4);
  if (!iface && v6) iface = defaultRouteInterfaceV6(*v6);
  return iface ? classifyInterface(*iface) : NetworkReachability::NotReachable;
}

namespace {

NetworkReachability probeInterfaces() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
  NetworkReachability best = NetworkReachability::NotReachable;
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    // getifaddrs may list an interface without an address, leaving ifa_addr null, so this must
    // come before the family is read.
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
    // The result does not depend on list order: "wwan0" then "eth0" ends as local network, and so
    // does the reverse, because carrier replaces only NotReachable.
    NetworkReachability kind = classifyInterface(a->ifa_name);
    // A local network wins over mobile data, as the phone would use it.
    if (kind == NetworkReachability::ReachableViaLocalAreaNetwork ||
        best == NetworkReachability::NotReachable)
      best = kind;
  }
  freeifaddrs(list);
  return best;
}

}  // namespace

}  // namespace cb
