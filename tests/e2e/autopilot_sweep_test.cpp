#include <gtest/gtest.h>

#include <string>

#include "app/autoplay.hpp"
#include "tests/e2e/driver_session.hpp"

namespace {

using json = nlohmann::json;

// One long session plays trip after trip, each level loaded afresh over the last, with the
// random state and every service carried from one to the next as in a long sitting: each trip
// ends complete and with no red-light fine. Among them the two that start 25 m before a light
// (levels 3 and 9), with each bus, a level played twice over, and the ring road's outer bays
// (levels 4 and 8).
class AutopilotLongSession : public DriverSession {
 protected:
  AutopilotLongSession() : DriverSession("autopilot-long") {}

  // The level's red-light fines over all its tasks.
  int redLightFines() {
    return ask({{"cmd", "get"},
                {"target", "#GamePlayController"},
                {"field", "levelFineChallan"}})["value"]
        .get<int>();
  }
  // The trip's summary line, or "" when it did not end within the game's own time limit.
  std::string playTrip(int level, int bus) {
    ask({{"cmd", "store.set"}, {"key", "selectedLevel"}, {"type", "int"}, {"value", level}});
    ask({{"cmd", "store.set"}, {"key", "selectedBus"}, {"type", "int"}, {"value", bus}});
    ask({{"cmd", "load"}, {"scene", "MainMenu"}});
    ask({{"cmd", "frames"}, {"n", 3}});
    EXPECT_EQ(ask({{"cmd", "load"}, {"scene", "GamePlay"}})["ok"], true);
    EXPECT_EQ(ask({{"cmd", "autopilot"}, {"target", "trip"}})["ok"], true);
    for (int minute = 0; minute < 21; ++minute) {
      ask({{"cmd", "advance"}, {"seconds", 60}});
      const json summary =
          ask({{"cmd", "get"}, {"target", "#TripAutoplay"}, {"field", "summary"}})["value"];
      if (summary.is_string() && !summary.get<std::string>().empty()) return summary;
    }
    return "";
  }
};

TEST_F(AutopilotLongSession, PlaysTripAfterTripToTheEndWithNoRedLightFine) {
  app::addAutopilotCommand(*driver, run->engine());
  const struct { int level, bus; } trips[] = {{3, 0}, {9, 2}, {0, 1}, {0, 1}, {3, 2},
                                               {8, 2}, {4, 0}, {6, 1}, {9, 0}};
  for (const auto& t : trips) {
    const std::string summary = playTrip(t.level, t.bus);
    const std::string head = "level " + std::to_string(t.level) + ": complete";
    EXPECT_EQ(summary.rfind(head, 0), 0u) << "bus " << t.bus << ": " << summary;
    const int redLight = redLightFines();
    EXPECT_EQ(redLight, 0) << "bus " << t.bus << ": " << summary;
    // The line names the same figure beside the collisions.
    EXPECT_NE(summary.find("(red light " + std::to_string(redLight) + ", collisions "),
              std::string::npos)
        << summary;
  }
}

}  // namespace
