/*
 * Checks how a trip's pick-up and drop points are revealed, and how one passenger gets into a car.
 * The fixture registers a scene of seven pick-ups and seven drops; load(level) builds it and fills
 * the pointers to the manager, the flow and the driving camera, so a test calls it first. The
 * point tests then compare which objects are switched on with the manager's own record and with
 * the target given to the flow. The last test uses its own engine and car and steps simulated time
 * through walk, door and seat.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/core/core.hpp"
#include "engine/render/camera.hpp"
#include "game/level/car_component.hpp"
#include "game/level/smooth_flow.hpp"
#include "game/play/trip_passengers_manager.hpp"
#include "game/state/game_manager.hpp"
#include "game/trips/passengerscontrol.hpp"
#include "game/trips/passengersmanager.hpp"

namespace {

constexpr double kFrame = 1.0 / 60;

// Seven pick-up points (three children each, child 2 the camera's look point) and seven drop
// points, a driving camera and the cut-scene camera, switched off.
class TripPassengers : public ::testing::Test {
 protected:
  // Seven is more than two sets of three and less than three, so level 2 runs out of fresh points
  // during its third set.
  static constexpr int kPoints = 7;
  cb::Engine engine;
  game::passengersmanager* manager = nullptr;
  game::SmoothFlow* flow = nullptr;
  cb::Camera* drive = nullptr;

  void SetUp() override {
    cb::Random::get().seed(11);
    engine.registerScene("GamePlay", [](cb::Scene& s) {
      auto& driveCam = s.create("Drive");
      auto* driveCamera = driveCam.add<cb::Camera>();
      auto& flyer = s.create("Flow");
      auto* f = flyer.add<game::SmoothFlow>();
      f->driveCamera = driveCamera;
      flyer.setActive(false);
      auto* m = s.create("Passengers").add<game::passengersmanager>();
      m->CutSceneCamera = f;
      for (int i = 0; i < kPoints; ++i) {
        auto& point = s.create("PickUp" + std::to_string(i));
        for (const char* child : {"Post", "Passenger", "Look"}) s.create(child, &point);
        m->passengerpickingpoint.push_back(&point);
        auto& drop = s.create("Drop" + std::to_string(i));
        drop.setPosition({10.0f * i, 0, 5});
        m->passengerdrops.push_back(&drop);
      }
    });
  }
  // The level is chosen before the scene loads because it decides how many points come on: one at
  // level 0, three at level 2. One frame is enough for the set to be showing. A further load
  // builds new objects, so the pointers are looked up again each time.
  void load(int level) {
    game::GameManager::Instance()->selectedLevel = level;
    engine.loadSceneNow("GamePlay");
    engine.runFrame(kFrame);
    manager = engine.findByPath("/Passengers")->get<game::passengersmanager>();
    flow = engine.findByPath("/Flow")->get<game::SmoothFlow>();
    drive = engine.findByPath("/Drive")->get<cb::Camera>();
  }
  // Goes through the points by index, so the result is in ascending order whatever order they were
  // drawn in.
  std::vector<int> on() const {
    std::vector<int> out;
    for (int i = 0; i < kPoints; ++i)
      if (manager->passengerpickingpoint[i]->activeSelf()) out.push_back(i);
    return out;
  }
  int dropsOn() const {
    return static_cast<int>(std::count_if(manager->passengerdrops.begin(),
                                          manager->passengerdrops.end(),
                                          [](auto& d) { return d->activeSelf(); }));
  }
};

TEST_F(TripPassengers, TheFirstLevelShowsOnePointRegisteredForTheBaysAndRecordedInTheCamera) {
  load(0);
  EXPECT_EQ(game::TripPassengersManager::registered.get(), manager);
  EXPECT_EQ(game::passengersmanager::This.get(), manager);
  const std::vector<int> shown = on();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(dropsOn(), 0);
  EXPECT_EQ(manager->prev, shown);
  EXPECT_EQ(flow->Enemy.get(), manager->passengerpickingpoint[shown[0]]->child(2));
}

TEST_F(TripPassengers, NoPointComesTwiceUntilAllHadTheirTurnThenDrawingStartsAfresh) {
  load(2);  // three points a set
  std::set<int> seen;
  for (int cycle = 0; cycle < 2; ++cycle) {
    if (cycle > 0) {
      game::TripPassengersManager::registered->OnEnable();  // as a parking bay does
      game::TripPassengersManager::registered->Start();
    }
    const std::vector<int> shown = on();
    ASSERT_EQ(shown.size(), 3u);
    for (int k : shown) EXPECT_TRUE(seen.insert(k).second) << "point " << k << " came again";
    // prev keeps the order of drawing, and the camera's target is the last point drawn.
    EXPECT_EQ(flow->Enemy.get(), manager->passengerpickingpoint[manager->prev.back()]->child(2));
  }
  // One point left: the third set takes it, then starts afresh for the other two.
  manager->OnEnable();
  manager->Start();
  const std::vector<int> third = on();
  ASSERT_EQ(third.size(), 3u);
  const int left = [&] {
    for (int k = 0; k < kPoints; ++k)
      if (!seen.count(k)) return k;
    return -1;
  }();
  EXPECT_NE(std::find(third.begin(), third.end(), left), third.end());
  // prev is in drawing order and third in index order, hence the sort. If points 0 to 5 were used
  // up, the third set is 6 and two drawn afresh, and prev must hold just those three.
  std::vector<int> prev = manager->prev;
  std::sort(prev.begin(), prev.end());
  EXPECT_EQ(prev, third) << "the fresh start keeps only the current set";
}

TEST_F(TripPassengers, ALevelAskingForMorePointsThanThereAreShowsEachOnce) {
  load(9);
  EXPECT_EQ(on().size(), static_cast<std::size_t>(kPoints));
}

TEST_F(TripPassengers, DropPointsComeInIndexOrderEachWithAFlight) {
  load(1);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // No frame runs between the three calls, so each must aim the flight by itself: EndPoint goes
    // from (0, 0, 5) to (10, 0, 5) to (20, 0, 5), while the earlier drops stay on.
    manager->fordroplocationrandamize();
    EXPECT_EQ(manager->fed, i + 1);
    EXPECT_TRUE(manager->passengerdrops[i]->activeSelf());
    EXPECT_EQ(dropsOn(), i + 1);
    EXPECT_TRUE(flow->object().activeSelf());
    EXPECT_EQ(flow->EndPoint, manager->passengerdrops[i]->position());
    EXPECT_EQ(drive->farClipPlane, 0);
  }
  // With no arrow path the flight ends at once and the road view comes back.
  engine.advance(1.5, kFrame);
  EXPECT_FALSE(flow->object().activeSelf());
  EXPECT_EQ(drive->farClipPlane, game::SmoothFlow::kDriveFarClip);
  // Three calls are done and six more follow, nine for seven drops, so the last two must leave fed
  // at 7.
  for (int i = 3; i < kPoints + 2; ++i) manager->fordroplocationrandamize();
  EXPECT_EQ(manager->fed, kPoints) << "past the last drop point nothing more is revealed";
}

// A passenger 6 m from a car whose left door is nearer: it walks to that door, stops within 1 m,
// then opens it and slides toward the right seat until 4 s after the door opened.
TEST(TripPassenger, WalksToTheNearerDoorStopsWithinAMetreAndSitsFourSecondsAfterTheDoorOpens) {
  cb::Engine engine;
  engine.registerScene("GamePlay", [](cb::Scene& s) {
    auto& car = s.create("Car");
    car.setPosition({0, 0, 10});
    auto* c = s.create("Body", &car).add<game::CarComponent>();
    c->LeftDoor = &s.create("LeftDoor", &car);
    // Positions are in world space even for the car's children: the passenger at (6, 0, 4) is 6 m
    // from this door and 12 m from the right one.
    c->LeftDoor->setPosition({6, 0, 10});
    c->RightDoor = &s.create("RightDoor", &car);
    c->RightDoor->setPosition({6, 0, 16});
    c->RightSitPosition = &s.create("Seat", &car);
    c->RightSitPosition->setPosition({2, 1, 12});
    s.create("Passenger").add<game::passengerscontrol>()->object().setPosition({6, 0, 4});
  });
  engine.loadSceneNow("GamePlay");
  engine.runFrame(kFrame);
  cb::SceneObject& passenger = *engine.findByPath("/Passenger");
  auto* p = passenger.get<game::passengerscontrol>();
  p->startRoutine(p->MoveTowordCar(engine.findByPath("/Car")));
  EXPECT_EQ(p->CurrentState, game::passengerscontrol::CharaterState::Walk);
  engine.advance(3, kFrame);
  const glm::vec3 door{6, 0, 10};
  const float left = glm::distance(passenger.position(), door);
  EXPECT_LT(left, 1.0f);
  // The walk goes in steps, so it ends a little inside the one-metre line; 0.9 allows a last step
  // of up to 0.1 m, and the tiny slack covers rounding.
  EXPECT_GE(left, 0.9f - 1e-4f) << "it stops at the first step inside a metre, not at the door";

  const glm::vec3 atDoor = passenger.position();
  p->OpenDoor();
  engine.advance(0.9, kFrame);
  EXPECT_LT(glm::distance(passenger.position(), atDoor), 1e-4f) << "a second facing the car first";
  // 0.9 s and 3.0 s make 3.9 s since the door opened, just short of the 4 s; the 0.2 s further
  // down brings it to 4.1 s.
  engine.advance(3.0, kFrame);
  EXPECT_FALSE(p->sitting);
  const glm::vec3 sliding = passenger.position();
  EXPECT_LT(glm::distance(sliding, glm::vec3(2, 1, 12)),
            glm::distance(atDoor, glm::vec3(2, 1, 12)));
  engine.advance(0.2, kFrame);
  EXPECT_TRUE(p->sitting);
  const glm::vec3 seated = passenger.position();
  engine.advance(1, kFrame);
  EXPECT_EQ(passenger.position(), seated) << "the slide ends when it sits";
}

}  // namespace
