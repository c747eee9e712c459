/*
 * Assembles the rider's graph: each state gets a clip made from a few key poses, and transitions
 * then link the states into one trip from the pavement to the seat and back. "Forward" switches
 * between standing and walking, the two door bools start the boarding, and "CarStatus" steps
 * through the rest. Clips that follow one another in the trip meet in the same pose, standing or
 * seated, so a change of state does not snap the limbs. The finished controller is kept in a
 * static and shared.
 */
#include "game/scenes/rider/rider_animations.hpp"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/clip_builder.hpp"
#include "game/scenes/rider/rider_pose.hpp"

namespace game {

using namespace cb;

namespace {

using namespace riderpose;

Pose standing() { return {}; }

// Mid-step, one foot off the ground. The lifted thigh comes forward by 0.4 of the knee's bend, so
// a knee of 40 gives a thigh of -16 and a high step of 70 gives -28, while the other leg stays
// almost straight.
Pose passing(bool leftLifted, float knee = 40) {
  Pose p;
  p.shinL = leftLifted ? knee : 8;
  p.shinR = leftLifted ? 8 : knee;
  p.thighL = leftLifted ? -0.4f * knee : 0;
  p.thighR = leftLifted ? 0 : -0.4f * knee;
  p.armOutL = -4;
  p.armOutR = 4;
  return p;
}

// Reaching for the door with the left hand (the door's free edge is on the rider's left).
Pose reaching(float arm, float lean = 8) {
  Pose p;
  p.armL = arm;
  p.armOutL = -10;
  p.lean = lean;
  return p;
}

}  // namespace

ControllerPtr riderController() {
  static const ControllerPtr controller = [] {
    auto c = std::make_shared<AnimatorController>("Rider");
    c->addFloat("Forward");
    c->addFloat("CarStatus");
    c->addBool("DriveCarLeft");
    c->addBool("DriveCarRight");

    Pose breathe = standing();
    breathe.armOutL = -3;
    breathe.armOutR = 3;
    breathe.hipsY = 0.945f;
    c->addState("Idle", poseClip("idle", 2.0f,
                                 {{0, standing()}, {1.0f, breathe}, {2.0f, standing()}}, true));
    // After the left leg leads, the right one is lifted through at 0.25 s and leads at 0.5 s; the
    // second half mirrors this and ends on the opening pose so that the loop is seamless.
    c->addState("Walk", poseClip("walk", 1.0f,
                                 {{0, stride(true)},
                                  {0.25f, passing(false)},
                                  {0.5f, stride(false)},
                                  {0.75f, passing(true)},
                                  {1.0f, stride(true)}},
                                 true));

    // Reach, grip, pull the door round past the rider, step back a little.
    const Keys openDoor = {{0, standing()},
                           {0.5f, reaching(-75)},
                           {0.9f, reaching(-80, 10)},
                           {1.3f, reaching(-30, 2)},
                           {riderclip::kOpenDoor, standing()}};
    // Both sides play the same left-handed keys. Those times are in seconds, not fractions, so
    // kOpenDoor has to stay above the last inner key at 1.3.
    c->addState("Drive Car Left", poseClip("open door left", riderclip::kOpenDoor, openDoor));
    c->addState("Drive Car Right", poseClip("open door right", riderclip::kOpenDoor, openDoor));

    // A pause at the step, then high steps up into the bus and a turn to the seat.
    const float in = riderclip::kClimbIn;
    // Keys here are fractions of the length and stretch with it: at 2.4 s the first high step
    // falls at 0.72 s.
    c->addState("Climb In", poseClip("climb in", in,
                                     {{0, standing()},
                                      {0.3f * in, passing(true, 70)},
                                      {0.45f * in, stride(true, 30, 20)},
                                      {0.6f * in, passing(false, 70)},
                                      {0.75f * in, stride(false, 25, 10)},
                                      {0.9f * in, passing(true)},
                                      {in, standing()}}));

    // Reach back out through the doorway and pull the door shut.
    const float closeIn = riderclip::kCloseInside;
    c->addState("Close Inside", poseClip("close inside", closeIn,
                                         {{0, standing()},
                                          {0.4f * closeIn, reaching(-85, 12)},
                                          {0.8f * closeIn, reaching(-20, 4)},
                                          {closeIn, standing()}}));

    // Halfway between standing and seated, leaning forward for balance; also used in "Get Out" for
    // rising from the seat.
    Pose lowering = seated();
    lowering.hipsY = 0.7f;
    lowering.thighL = lowering.thighR = -55;
    lowering.shinL = lowering.shinR = 70;
    lowering.lean = 20;
    // The middle key is fixed at 0.5 s, so kSitDown must stay longer than that.
    c->addState("Sit Down",
                poseClip("sit down", riderclip::kSitDown,
                         {{0, standing()}, {0.5f, lowering}, {riderclip::kSitDown, seated()}}));

    // Push the door open from the seat (to 30 %), stand, and step out to the pavement.
    const float out = riderclip::kGetOut;
    // Starts from the seated pose, so the legs and the right arm stay put while the left arm
    // pushes.
    Pose pushing = seated();
    pushing.armL = -80;
    pushing.lean = 15;
    // Opens on the pose that "Sit Down" ends with. With a length of 2.5 s the rider is upright at
    // 1.05 s and walks from there on.
    c->addState("Get Out", poseClip("get out", out,
                                    {{0, seated()},
                                     {0.2f * out, pushing},
                                     {0.32f * out, lowering},
                                     {0.42f * out, standing()},
                                     {0.52f * out, stride(true, 25, 20)},
                                     {0.64f * out, passing(false, 60)},
                                     {0.76f * out, stride(false)},
                                     {0.88f * out, passing(true)},
                                     {out, standing()}}));

    const float closeOut = riderclip::kCloseOutside;
    c->addState("Close Outside", poseClip("close outside", closeOut,
                                          {{0, standing()},
                                           {0.2f * closeOut, reaching(-70, 10)},
                                           {0.5f * closeOut, reaching(-45, 14)},
                                           {0.75f * closeOut, reaching(-10)},
                                           {closeOut, standing()}}));

    c->setDefaultState("Idle");
    // The two conditions share one threshold, so they cannot both hold and make the states
    // flicker.
    c->addTransition("Idle", "Walk").greater("Forward", 0.1f).withDuration(0.15f);
    c->addTransition("Walk", "Idle").less("Forward", 0.1f).withDuration(0.2f);
    // Boarding can begin whether the rider has stopped or is still walking.
    for (const char* from : {"Idle", "Walk"}) {
      c->addTransition(from, "Drive Car Left").ifTrue("DriveCarLeft");
      c->addTransition(from, "Drive Car Right").ifTrue("DriveCarRight");
    }
    // From here each state has one way out, on its own number. A status that jumps from 2 to 4
    // during "Climb In" finds no transition, because that state waits for 3.
    c->addTransition("Drive Car Left", "Climb In").equals("CarStatus", 2);
    c->addTransition("Drive Car Right", "Climb In").equals("CarStatus", 2);
    c->addTransition("Climb In", "Close Inside").equals("CarStatus", 3);
    c->addTransition("Close Inside", "Sit Down").equals("CarStatus", 4);
    c->addTransition("Sit Down", "Get Out").equals("CarStatus", 5);
    c->addTransition("Get Out", "Close Outside").equals("CarStatus", 6);
    // Waits for the clip's end and for both bools to clear; if one were still set, "Idle" would at
    // once open the door again.
    c->addTransition("Close Outside", "Idle")
        .withExitTime(1)
        .ifFalse("DriveCarLeft")
        .ifFalse("DriveCarRight")
        .withDuration(0.2f);
    return c;
  }();
  return controller;
}

}  // namespace game
