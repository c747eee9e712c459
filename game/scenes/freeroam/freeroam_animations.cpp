/*
 * Builds the animator graph for people on foot, in a car or on a bike out of a few keyed poses,
 * once, at the first call. Small helpers make the poses, clips string them together, and number or
 * bool parameters move a person from state to state. No transition leads into "Drive Car" or
 * "Drive Bike", so whoever starts a boarding has to play that state directly; the statuses then
 * step it on.
 */
#include "game/scenes/freeroam/freeroam_animations.hpp"

#include <memory>

#include "game/scenes/rider/rider_pose.hpp"

namespace game {

using namespace cb;
using namespace riderpose;

namespace {

Pose reach(float arm, float lean) {
  Pose p;
  p.armR = arm;
  p.armOutR = 10;
  p.lean = lean;
  return p;
}

Pose lifted(float thigh, float shin) {
  Pose p;
  p.thighR = thigh;
  p.shinR = shin;
  p.armL = p.armR = -40;
  return p;
}

// Also the last pose of getting on and the first of getting off, so the three bike clips join
// without a jump.
Pose riding() {
  Pose p = seated();
  p.armL = p.armR = -60;
  p.lean = 15;
  return p;
}

}  // namespace

ControllerPtr freeRoamPersonController() {
  static const ControllerPtr controller = [] {
    auto c = std::make_shared<AnimatorController>("FreeRoamPerson");
    c->addFloat("Forward");
    c->addBool("Seated");
    c->addFloat("CarStatus");
    c->addBool("DriveCar");
    c->addFloat("BikeStatus");
    c->addBool("DriveBike");

    const Pose stand{};
    Pose breathe;
    breathe.hipsY = 0.945f;
    c->addState("Idle", poseClip("idle", 2.0f, {{0, stand}, {1.0f, breathe}, {2.0f, stand}}, true));
    // Two steps of 0.4 s; the last key repeats the first, so the loop closes without a jump.
    c->addState("Walk",
                poseClip("walk", 0.8f,
                         {{0, stride(true)}, {0.4f, stride(false)}, {0.8f, stride(true)}}, true));
    c->addState("Sit", poseClip("sit", 1.0f, {{0, riding()}, {1.0f, riding()}}, true));

    // In the car chain a clip starts in the pose the previous one ends in: "Climb In" ends seated,
    // and "Close Inside" begins seated.
    c->addState(
        "Drive Car",
        poseClip("open door", 1.4f,
                 {{0, stand}, {0.5f, reach(-75, 8)}, {1.0f, reach(-40, 4)}, {1.4f, stand}}));
    c->addState(
        "Climb In",
        poseClip("climb in", 2.0f,
                 {{0, stand}, {0.8f, stride(true, 30, 20)}, {1.4f, seated()}, {2.0f, seated()}}));
    c->addState(
        "Close Inside",
        poseClip("close inside", 1.2f, {{0, seated()}, {0.5f, reach(-80, 10)}, {1.2f, seated()}}));
    c->addState("Sit Down", poseClip("sit down", 0.8f, {{0, seated()}, {0.8f, seated()}}));
    c->addState(
        "Get Out",
        poseClip(
            "get out", 2.2f,
            {{0, seated()}, {0.5f, reach(-70, 10)}, {1.2f, stride(false, 25, 20)}, {2.2f, stand}}));
    c->addState("Close Outside", poseClip("close outside", 1.4f,
                                          {{0, stand}, {0.5f, reach(-60, 10)}, {1.4f, stand}}));

    c->addState("Drive Bike",
                poseClip("get on", 1.4f, {{0, stand}, {0.6f, lifted(-70, 40)}, {1.4f, riding()}}));
    c->addState("Ride", poseClip("ride", 0.6f, {{0, riding()}, {0.6f, riding()}}));
    c->addState("Get Off",
                poseClip("get off", 1.6f, {{0, riding()}, {0.7f, lifted(-70, 40)}, {1.6f, stand}}));

    c->setDefaultState("Idle");
    c->addTransition("Idle", "Walk").greater("Forward", 0.1f).withDuration(0.15f);
    c->addTransition("Walk", "Idle").less("Forward", 0.1f).withDuration(0.2f);
    for (const char* from : {"Idle", "Walk"})
      c->addTransition(from, "Sit").ifTrue("Seated").withDuration(0.2f);
    c->addTransition("Sit", "Idle").ifFalse("Seated").withDuration(0.2f);

    // A step waits for its exact number. If the status went from 2 straight to 4, the person would
    // stay in "Climb In", because only 3 leads out of it.
    c->addTransition("Drive Car", "Climb In").equals("CarStatus", 2);
    c->addTransition("Climb In", "Close Inside").equals("CarStatus", 3);
    c->addTransition("Close Inside", "Sit Down").equals("CarStatus", 4);
    c->addTransition("Sit Down", "Get Out").equals("CarStatus", 5);
    c->addTransition("Get Out", "Close Outside").equals("CarStatus", 6);
    // Needs both the clip played to its end and the bool off; while "DriveCar" stays set, the
    // person holds in this state.
    c->addTransition("Close Outside", "Idle")
        .withExitTime(1)
        .ifFalse("DriveCar")
        .withDuration(0.2f);

    c->addTransition("Drive Bike", "Ride").equals("BikeStatus", 2);
    c->addTransition("Ride", "Get Off").equals("BikeStatus", 3);
    c->addTransition("Get Off", "Idle").withExitTime(1).ifFalse("DriveBike").withDuration(0.2f);
    return c;
  }();
  return controller;
}

}  // namespace game
