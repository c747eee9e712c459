/*
 * Makes the bodies and the animation graph of people who walk, sit and stand without boarding. A
 * complete rider is built first, then its hips, with every limb below them, move to a fresh object
 * and the remainder is destroyed. The passenger version adds an Animator on the shared graph,
 * whose clips find limbs by paths starting at "Hips".
 */
#include "game/scenes/rider/passenger_animations.hpp"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/animator.hpp"
#include "engine/anim/clip_builder.hpp"
#include "engine/core/engine.hpp"
#include "game/scenes/rider/rider_builder.hpp"
#include "game/scenes/rider/rider_pose.hpp"

namespace game {

using namespace cb;

namespace {

using namespace riderpose;

// The rider's stride with the arms kept in by the sides.
Pose walking(bool leftForward) {
  Pose p = stride(leftForward);
  // stride() holds the arms 4 degrees out; the forward and back swing stays.
  p.armOutL = p.armOutR = 0;
  return p;
}

}  // namespace

ControllerPtr passengerController() {
  // Built on the first call only; later calls return the same pointer, so changing it changes
  // every passenger.
  static const ControllerPtr controller = [] {
    auto c = std::make_shared<AnimatorController>("Passenger");
    c->addTrigger("walk");
    c->addTrigger("siting");
    c->addTrigger("idle");
    Pose breathe;
    breathe.hipsY = 0.945f;
    // The first and last keys match, so the loop closes without a jump.
    c->addState("Idle",
                poseClip("idle", 2.0f, {{0, Pose{}}, {1.0f, breathe}, {2.0f, Pose{}}}, true));
    c->addState(
        "Walk",
        poseClip("walk", 1.0f, {{0, walking(true)}, {0.5f, walking(false)}, {1.0f, walking(true)}},
                 true));
    c->addState("Sit", poseClip("sit", 0.6f, {{0, Pose{}}, {0.6f, seated()}}, false));
    c->setDefaultState("Idle");
    c->addAnyStateTransition("Walk").onTrigger("walk").withDuration(0.15f);
    c->addAnyStateTransition("Sit").onTrigger("siting").withDuration(0.15f);
    c->addAnyStateTransition("Idle").onTrigger("idle").withDuration(0.2f);
    return c;
  }();
  return controller;
}

SceneObject& buildPersonBody(Scene& scene, std::uint32_t seed, const std::string& name) {
  SceneObject& body = scene.create(name);
  {
    // The rider is built only for its limbs: it never wakes, and goes at the end of the frame.
    Engine::ConstructionScope scope(scene.engine());
    SceneObject& rider = buildRider(scene, seed);
    rider.setActive(false);
    // Must precede the destroy below, or the limbs would go with the rider.
    if (SceneObject* hips = rider.find("Hips")) hips->setParent(&body, false);
    scene.engine().destroy(rider);
  }
  return body;
}

SceneObject& buildPassengerBody(Scene& scene, std::uint32_t seed) {
  SceneObject& body = buildPersonBody(scene, seed, "Passenger");
  body.add<Animator>(passengerController());
  return body;
}

}  // namespace game
