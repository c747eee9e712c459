#include "game/scenes/rider/passenger_animations.hpp"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/animator.hpp"
#include "engine/anim/clip_builder.hpp"
#include "engine/core/engine.hpp"
#include "game/scenes/rider/rider_builder.hpp"

namespace game {

using namespace cb;

namespace {

// Angles in degrees about the limb's x: negative swings an arm or a thigh forward, positive bends
// a knee back. Every clip keys every channel, so no clip keeps a limb from the last one.
struct Pose {
  float hipsY = 0.95f;
  float armL = 0, armR = 0;
  float thighL = 0, thighR = 0;
  float shinL = 0, shinR = 0;
};

ClipPtr poseClip(const std::string& name, float length, const std::vector<std::pair<float, Pose>>& keys, bool loop) {
  ClipBuilder b(name, length);
  b.loop(loop);
  auto channel = [&](const std::string& path, float Pose::*member) {
    std::vector<Keyframe> k;
    for (const auto& [t, pose] : keys) k.push_back({t, pose.*member});
    b.smooth(path, "Transform", path == "Hips" ? "localPosition.y" : "localEulerAngles.x", k);
  };
  channel("Hips", &Pose::hipsY);
  channel("Hips/Torso/ArmL", &Pose::armL);
  channel("Hips/Torso/ArmR", &Pose::armR);
  channel("Hips/LegL", &Pose::thighL);
  channel("Hips/LegR", &Pose::thighR);
  channel("Hips/LegL/Shin", &Pose::shinL);
  channel("Hips/LegR/Shin", &Pose::shinR);
  return b;
}

Pose stride(bool leftForward) {
  const float s = leftForward ? 1.0f : -1.0f;
  Pose p;
  p.hipsY = 0.93f;
  p.thighL = -25 * s;
  p.thighR = 25 * s;
  p.shinL = leftForward ? 5 : 10;
  p.shinR = leftForward ? 10 : 5;
  p.armL = 20 * s;
  p.armR = -20 * s;
  return p;
}

Pose seated() {
  Pose p;
  p.hipsY = 0.5f;
  p.thighL = p.thighR = -88;
  p.shinL = p.shinR = 88;
  p.armL = p.armR = -35;
  return p;
}

}  // namespace

ControllerPtr passengerController() {
  static const ControllerPtr controller = [] {
    auto c = std::make_shared<AnimatorController>("Passenger");
    c->addTrigger("walk");
    c->addTrigger("siting");
    c->addTrigger("idle");
    Pose breathe;
    breathe.hipsY = 0.945f;
    c->addState("Idle", poseClip("idle", 2.0f, {{0, Pose{}}, {1.0f, breathe}, {2.0f, Pose{}}}, true));
    c->addState("Walk", poseClip("walk", 1.0f, {{0, stride(true)}, {0.5f, stride(false)}, {1.0f, stride(true)}}, true));
    c->addState("Sit", poseClip("sit", 0.6f, {{0, Pose{}}, {0.6f, seated()}}, false));
    c->setDefaultState("Idle");
    c->addAnyStateTransition("Walk").onTrigger("walk").withDuration(0.15f);
    c->addAnyStateTransition("Sit").onTrigger("siting").withDuration(0.15f);
    c->addAnyStateTransition("Idle").onTrigger("idle").withDuration(0.2f);
    return c;
  }();
  return controller;
}

SceneObject& buildPassengerBody(Scene& scene, std::uint32_t seed) {
  SceneObject& body = scene.create("Passenger");
  {
    // The rider is built only for its limbs: it never wakes, and goes at the end of the frame.
    Engine::ConstructionScope scope(scene.engine());
    SceneObject& rider = buildRider(scene, seed);
    rider.setActive(false);
    if (SceneObject* hips = rider.find("Hips")) hips->setParent(&body, false);
    scene.engine().destroy(rider);
  }
  body.add<Animator>(passengerController());
  return body;
}

}  // namespace game
