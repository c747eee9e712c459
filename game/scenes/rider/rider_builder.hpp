#pragma once
// The trip rider: a low-poly person (feet at the origin, facing +z) whose head, torso, arms and
// legs are objects of their own so the animations can swing them, dressed from a seed. It carries
// the GettingIntoCar with its Animator (riderController), a capsule collider, a RigidBody that
// stands upright and turns kinematic once the rider is at the door, and a child trigger zone
// "PickUpZone" with the CustomerPickUp.
//
// Limb objects, by path: "Hips", "Hips/Torso", "Hips/Torso/Head", "Hips/Torso/ArmL" (and R),
// "Hips/LegL" with its "Shin" (and R). Arms and legs hang down from their pivots.

#include <cstdint>

#include "engine/core/scene.hpp"

namespace game {

cb::SceneObject& buildRider(cb::Scene& scene, std::uint32_t seed);

}  // namespace game
