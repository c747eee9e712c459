/*
 * Feeds Linux routing tables, as text, to the parsers that name the interface of the default
 * route. An IPv4 row counts when destination and mask are zero and the route is up, not a reject
 * and not on loopback; a row that fails is passed over and the next one tried.
 */
#include <gtest/gtest.h>

#include "engine/device/system_facts.hpp"

namespace {

TEST(DefaultRoute, OnlyAnUpRouteToEverywhereOffLoopbackCounts) {
  const std::string header =
      "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
  struct Case {
    const char* rows;
    std::optional<std::string> iface;
  };
  const Case v4[] = {
      {"eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n", "eth0"},
      {"eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n",
       std::nullopt},  // a subnet only
      {"wwan0\t00000000\t010200C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n", std::nullopt},  // not up
      {"eth0\t00000000\t00000000\t0201\t0\t0\t0\t00000000\t0\t0\t0\n", std::nullopt},   // reject
      {"lo\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n", std::nullopt},
      {"eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\nrmnet0\t00000000\t0\t0003\t0\t0"
       "\t0\t00000000\n",
       "rmnet0"},
      {"", std::nullopt},
  };
  for (const Case& c : v4) {
    SCOPED_TRACE(c.rows);
    // The header goes in front of each case, so the empty one is a table without routes.
    EXPECT_EQ(cb::defaultRouteInterfaceV4(header + c.rows), c.iface);
  }
  // Thirty-two zero digits with the length 00 are the IPv6 way to write "everywhere". These rows
  // have no header, and the interface name stands last, padded with spaces.
  const std::string zeros(32, '0');
  EXPECT_EQ(cb::defaultRouteInterfaceV6(zeros + " 00 " + zeros +
                                        " 00 fd000000000000000000000000000001 00000400 "
                                        "00000002 00000000 00000003     eth0\n"),
            "eth0");
  // The kernel's unreachable default on loopback.
  EXPECT_EQ(cb::defaultRouteInterfaceV6(zeros + " 00 " + zeros + " 00 " + zeros +
                                        " ffffffff 00000001 00000000 00200200       lo\n"),
            std::nullopt);
  EXPECT_EQ(cb::classifyInterface("rmnet0"),
            cb::NetworkReachability::ReachableViaCarrierDataNetwork);
}

}  // namespace
