#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/core.hpp"
#include "engine/physics/collision.hpp"
#include "engine/physics/rigid_body.hpp"
#include "packages/traffic/traffic_car.hpp"
#include "tests/e2e/driver_session.hpp"

namespace {

using nlohmann::json;

// Counts the bus's collisions with traffic cars.
struct TrafficContacts : cb::Behaviour {
  int hits = 0;
  void onCollisionEnter(const cb::Collision& c) override {
    if (c.rigidbody && c.rigidbody->object().get<cb::TrafficCar>()) ++hits;
  }
};

class IdleBus : public DriverSession {
 protected:
  IdleBus() : DriverSession("idle-bus") {}
};

// As a new player might: the level loads, the objective is declined, and the bus is left
// standing where it starts. For a minute no traffic car touches it, and it stays on its wheels
// where it was put, at every level's start.
TEST_F(IdleBus, NoTrafficCarTouchesTheBusLeftStandingAtAnyLevelsStart) {
  for (int level = 0; level < 10; ++level) {
    SCOPED_TRACE(level);
    ask({{"cmd", "store.set"}, {"key", "selectedLevel"}, {"type", "int"}, {"value", level}});
    ASSERT_EQ(ask({{"cmd", "load"}, {"scene", "GamePlay"}})["ok"], true);
    cb::SceneObject* bus = run->engine().findByPath("/Bus");
    ASSERT_NE(bus, nullptr);
    auto* contacts = bus->add<TrafficContacts>();
    ask({{"cmd", "frames"}, {"n", 5}});
    ask({{"cmd", "tap"}, {"target", "/HUD/ObjectivePanel/Card/DeclineBtn"}});
    ask({{"cmd", "advance"}, {"seconds", 2}});  // settled on its springs
    const glm::vec3 start = bus->position();
    ask({{"cmd", "advance"}, {"seconds", 60}});
    EXPECT_EQ(contacts->hits, 0);
    EXPECT_LT(glm::distance(bus->position(), start), 0.05f);
    EXPECT_GT(bus->up().y, 0.999f);
  }
}

}  // namespace
