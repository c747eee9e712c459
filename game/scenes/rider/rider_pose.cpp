/*
 * Turns lists of timed whole-body poses into animation clips and supplies the poses that several
 * graphs share. poseClip() splits the poses into one curve per joint value, addressed by limb
 * path, so bodies with the same limb names can play the same clips.
 */
#include "game/scenes/rider/rider_pose.hpp"

#include "engine/anim/clip_builder.hpp"

namespace game::riderpose {

using namespace cb;

ClipPtr poseClip(const std::string& name, float length, const Keys& keys, bool loop) {
  ClipBuilder b(name, length);
  b.loop(loop);
  // Picks one float out of each pose, so every curve has a key at every pose's time.
  auto channel = [&](const std::string& path, const std::string& property, float Pose::*member) {
    std::vector<Keyframe> k;
    for (const auto& [t, pose] : keys) k.push_back({t, pose.*member});
    b.smooth(path, "Transform", property, k);
  };
  channel("Hips", "localPosition.y", &Pose::hipsY);
  channel("Hips/Torso", "localEulerAngles.x", &Pose::lean);
  channel("Hips/Torso/Head", "localEulerAngles.x", &Pose::nod);
  channel("Hips/Torso/ArmL", "localEulerAngles.x", &Pose::armL);
  channel("Hips/Torso/ArmR", "localEulerAngles.x", &Pose::armR);
  channel("Hips/Torso/ArmL", "localEulerAngles.z", &Pose::armOutL);
  channel("Hips/Torso/ArmR", "localEulerAngles.z", &Pose::armOutR);
  channel("Hips/LegL", "localEulerAngles.x", &Pose::thighL);
  channel("Hips/LegR", "localEulerAngles.x", &Pose::thighR);
  channel("Hips/LegL/Shin", "localEulerAngles.x", &Pose::shinL);
  channel("Hips/LegR/Shin", "localEulerAngles.x", &Pose::shinR);
  bool falls = false;
  // One tilted key is enough to key the whole clip, zeros included: falls of 0, 55 and 86 all
  // become keys.
  for (const auto& key : keys) falls = falls || key.second.fall != 0;
  if (falls) channel("Hips", "localEulerAngles.x", &Pose::fall);
  return b;
}

// With the left leg forward and a swing of 25, the thighs are at -25 and 25 and the arms at 20 and
// -20.
Pose stride(bool leftForward, float swing, float lift) {
  Pose p;
  const float s = leftForward ? 1.0f : -1.0f;
  p.thighL = -swing * s;
  p.thighR = swing * s;
  p.shinL = leftForward ? 5 : lift;
  p.shinR = leftForward ? lift : 5;
  p.armL = 0.8f * swing * s;
  p.armR = -0.8f * swing * s;
  p.armOutL = -4;
  p.armOutR = 4;
  p.hipsY = 0.93f;
  return p;
}

Pose seated() {
  Pose p;
  p.hipsY = 0.5f;
  // Thigh and shin angles cancel out, leaving the shins upright.
  p.thighL = p.thighR = -88;
  p.shinL = p.shinR = 88;
  p.armL = p.armR = -35;
  return p;
}

Pose lyingDown() {
  Pose p;
  // Every limb hangs from the hips, so this one angle lays the whole body down.
  p.fall = 86;
  p.hipsY = 0.2f;
  p.nod = -20;  // the head turned up off the ground
  p.armL = p.armR = -150;
  p.armOutL = -25;
  p.armOutR = 25;
  p.thighL = 6;
  p.thighR = -4;
  p.shinL = 20;
  p.shinR = 8;
  return p;
}

}  // namespace game::riderpose
