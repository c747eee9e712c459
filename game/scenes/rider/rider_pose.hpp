#pragma once
// The walking person's whole-body poses and the clips made from them, shared by the trip rider's
// and the task passengers' animator graphs (both bodies have the same limbs).

#include <string>
#include <utility>
#include <vector>

#include "engine/anim/animation_clip.hpp"

namespace game::riderpose {

// A whole-body pose: every clip keys every channel, so no clip inherits a limb from the last.
// Angles in degrees about the limb's x (negative raises an arm or a thigh forward; positive bends
// a knee back), arms also out to the side about z.
struct Pose {
  float hipsY = 0.95f;
  float lean = 0;  // torso forward
  float nod = 0;   // head down
  float armL = 0, armR = 0;
  float armOutL = 0, armOutR = 0;
  float thighL = 0, thighR = 0;
  float shinL = 0, shinR = 0;
  // The whole body pitched forward about the hips, degrees (90 lies face down); keyed only by
  // clips that use it, so the others leave the hips' turn alone.
  float fall = 0;
};

using Keys = std::vector<std::pair<float, Pose>>;

cb::ClipPtr poseClip(const std::string& name, float length, const Keys& keys, bool loop = false);

// A step with the left or the right leg forward, arms swinging against the legs.
Pose stride(bool leftForward, float swing = 25, float lift = 10);
// On a seat: thighs level, shins down, hands on the knees.
Pose seated();
// Face down on the ground, arms out: a walker struck by the bus.
Pose lyingDown();

}  // namespace game::riderpose
