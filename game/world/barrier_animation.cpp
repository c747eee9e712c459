/*
 * Builds one state machine of four clips in which triggers start the swings and a finished swing
 * leads on to its resting state.
 */
#include "game/world/barrier_animation.hpp"

#include <memory>

#include "engine/anim/clip_builder.hpp"

namespace game {

cb::ControllerPtr barrierArmController() {
  // Built on the first call and shared by every later one, so a change made through the pointer
  // reaches all its users.
  static const cb::ControllerPtr controller = [] {
    using cb::ClipBuilder;
    const float t = kBarrierSwingSeconds, up = kBarrierUpAngle;
    auto c = std::make_shared<cb::AnimatorController>("BarrierArm");
    c->addTrigger("open");
    c->addTrigger("close");
    c->addState(
        "closed",
        ClipBuilder("down", 0.1f).curve("Pivot", "Transform", "localEulerAngles.z", {{0, 0}}));
    c->addState("opening", ClipBuilder("lift", t).smooth("Pivot", "Transform", "localEulerAngles.z",
                                                         {{0, 0}, {t, up}}));
    c->addState(
        "open",
        ClipBuilder("up", 0.1f).curve("Pivot", "Transform", "localEulerAngles.z", {{0, up}}));
    c->addState("closing",
                ClipBuilder("lower", t)
                    .smooth("Pivot", "Transform", "localEulerAngles.z", {{0, up}, {t, 0}}));
    c->addTransition("closed", "opening").onTrigger("open").resets("close");
    c->addTransition("closing", "opening").onTrigger("open").resets("close").withDuration(0.2f);
    c->addTransition("opening", "open").withExitTime(1);
    // Leaves mid-swing, at some angle between 0 and 85, so it blends for 0.2 seconds. The
    // transition from "open" needs no blend, as the lowering clip begins at the 85 degrees that
    // state holds.
    c->addTransition("opening", "closing").onTrigger("close").resets("open").withDuration(0.2f);
    c->addTransition("open", "closing").onTrigger("close").resets("open");
    c->addTransition("closing", "closed").withExitTime(1);
    c->setDefaultState("closed");
    return c;
  }();
  return controller;
}

}  // namespace game
