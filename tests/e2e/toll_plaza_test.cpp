#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/autoplay.hpp"
#include "tests/e2e/driver_session.hpp"

namespace {

using nlohmann::json;

class TollPlaza : public DriverSession {
 protected:
  TollPlaza() : DriverSession("toll") {}
  void SetUp() override {
    DriverSession::SetUp();
    app::addAutopilotCommand(*driver, run->engine());
  }
  // Every request of this drive must be taken.
  json ask(const json& r) {
    json reply = DriverSession::ask(r);
    EXPECT_EQ(reply["ok"], true) << r.dump() << " -> " << reply.dump();
    return reply;
  }
  json get(const std::string& target, const std::string& field) {
    return ask({{"cmd", "get"}, {"target", target}, {"field", field}})["value"];
  }
};

// The autopilot drives the bus east along the arterial through the toll plaza with exactly the
// toll in hand: it pays on the way in, goes through under the lifted arm, and the arm is down
// again behind it.
TEST_F(TollPlaza, TheAutopilotPaysItsLastHundredAndTheArmClosesBehindIt) {
  ask({{"cmd", "load"}, {"scene", "GamePlay"}});
  ask({{"cmd", "frames"}, {"n", 5}});
  ask({{"cmd", "call"}, {"target", "#TaskController"}, {"op", "objectiveDeclineBtnAction"}});
  ask({{"cmd", "advance"}, {"seconds", 12}});  // the first camera flight

  const std::string zone = "/TollPlaza/TollZone Forward",
                    pivot = "/TollPlaza/Barrier Forward/Pivot";
  json plaza = ask({{"cmd", "find"}, {"target", "/TollPlaza"}})["position"];
  const float px = plaza[0], pz = plaza[2];
  // 45 m before the plaza in the eastbound kerb lane, facing east.
  ask({{"cmd", "set"},
       {"target", "/Bus"},
       {"field", "position"},
       {"value", {px - 45, 0.3, pz - 5.25}}});
  ask({{"cmd", "set"}, {"target", "/Bus"}, {"field", "eulerAngles"}, {"value", {0, 90, 0}}});
  ask({{"cmd", "store.set"}, {"key", "Coins"}, {"type", "int"}, {"value", 100}});
  ask({{"cmd", "set"}, {"target", "@GameManager"}, {"field", "coins"}, {"value", 100}});
  ask({{"cmd", "frames"}, {"n", 2}});
  EXPECT_EQ(get(zone, "isTriggerEnabled"), true);

  ask({{"cmd", "autopilot"}, {"target", "/Intersections/Intersection 5,3"}});
  bool paid = false;
  for (int i = 0; i < 120 && !paid; ++i) {
    ask({{"cmd", "advance"}, {"seconds", 0.5}});
    paid = ask({{"cmd", "store.get"}, {"key", "Coins"}, {"type", "int"}})["value"] == 0;
  }
  ASSERT_TRUE(paid);
  EXPECT_EQ(get("@GameManager", "coins"), 0);
  EXPECT_EQ(get(zone, "isTriggerEnabled"), false);

  // Through and on: the bus is past the arm, which then comes down.
  bool past = false;
  for (int i = 0; i < 120 && !past; ++i) {
    ask({{"cmd", "advance"}, {"seconds", 0.5}});
    past = ask({{"cmd", "find"}, {"target", "/Bus"}})["position"][0].get<float>() > px + 12;
  }
  ASSERT_TRUE(past);
  ask({{"cmd", "advance"}, {"seconds", 6}});
  EXPECT_EQ(get(zone, "isTriggerEnabled"), true);
  EXPECT_NEAR(get(pivot, "localEulerAngles")[2].get<float>(), 0.0f, 1.0f);
  EXPECT_EQ(ask({{"cmd", "store.get"}, {"key", "Coins"}, {"type", "int"}})["value"], 0);
}

}  // namespace
