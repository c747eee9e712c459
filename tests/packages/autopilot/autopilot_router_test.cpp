#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/packages/autopilot/autopilot_fixture.hpp"

namespace {

using autopilot_test::AutopilotTest;

// Straight up the north road to z = 90. The navmesh's way keeps right (x > 0); the router's way
// swings over to the far side of the road round z = 50, which the navmesh would never do.
class RouterTest : public AutopilotTest {
 protected:
  const glm::vec3 target{3.5f, 0, 90};
  const std::vector<glm::vec3> swing{
      {3.5f, 0, 25}, {-3.0f, 0, 45}, {-3.0f, 0, 55}, {3.5f, 0, 75}, target};

  struct Call {
    glm::vec3 from, forward, to, toForward;
  };
  std::vector<Call> calls;

  // The swing from wherever the bus is: the points still ahead of it.
  cb::Autopilot::Router swingRouter() {
    return [this](const glm::vec3& from, const glm::vec3& forward, const glm::vec3& to,
                  const glm::vec3& toForward, const std::vector<glm::vec3>&) {
      calls.push_back({from, forward, to, toForward});
      std::vector<glm::vec3> out{from};
      for (const glm::vec3& p : swing)
        if (p.z > from.z + 3) out.push_back(p);
      return out;
    };
  }

  // Drives to the target; where the bus was across the road while passing z = 50.
  float driveAndWatch(bool& there) {
    float xAtMiddle = 100;
    pilot->driveTo(target);
    there = runUntil(
        60, [&] { return pilot->state() == cb::AutopilotState::Arrived; },
        [&] {
          const glm::vec3 p = position();
          if (std::abs(p.z - 50) < 3) xAtMiddle = std::min(xAtMiddle, p.x);
        });
    return xAtMiddle;
  }
};

TEST_F(RouterTest, DrivesTheRoutersPointsAndArrives) {
  build();
  pilot->router = swingRouter();
  bool there = false;
  const float x = driveAndWatch(there);
  ASSERT_TRUE(there) << "at " << position().x << ", " << position().z;
  EXPECT_LT(x, -1.5f) << "it kept to the navmesh's way";
  EXPECT_LT(flatDistance(position(), target), pilot->arriveDistance + 1.0f);
  EXPECT_EQ(bumps->bumps, 0);

  ASSERT_FALSE(calls.empty());
  const Call& first = calls.front();
  EXPECT_LT(flatDistance(first.from, busAt), 1.0f);
  EXPECT_GT(first.forward.z, 0.95f);
  EXPECT_EQ(first.to, target);
  EXPECT_EQ(first.toForward, glm::vec3(0.0f)) << "driveTo asks for no heading at the end";
}

TEST_F(RouterTest, AnAnswerOfFewerThanTwoPointsFallsBackOnTheNavmesh) {
  struct Case {
    const char* name;
    bool router;
    std::vector<glm::vec3> answer;
  };
  // With no router at all the navmesh's way is the same, which shows the measure tells them apart.
  const Case cases[] = {
      {"no router", false, {}}, {"no points", true, {}}, {"one point", true, {{-3.0f, 0, 50}}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    build();
    int asked = 0;
    if (c.router)
      pilot->router = [&](const glm::vec3&, const glm::vec3&, const glm::vec3&, const glm::vec3&,
                          const std::vector<glm::vec3>&) {
        ++asked;
        return c.answer;
      };
    bool there = false;
    const float x = driveAndWatch(there);
    ASSERT_TRUE(there) << "at " << position().x << ", " << position().z;
    EXPECT_GT(x, 1.0f) << "it left the right-hand side";
    EXPECT_EQ(asked > 0, c.router);
  }
}

}  // namespace
