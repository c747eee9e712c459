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
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/scene.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"

namespace game {

// How finely a body is made: whole beside the bus; tens of metres off, where a head is a few
// pixels, in boxes without hands, belt or neck; plainest for a crowd far down the street.
enum class BodyDetail { Near, Mid, Far };

// One limb: its path under the person's root, its pivot in its parent (feet at the root's
// origin, standing), and its mesh coloured in vertex colours for personMaterial().
struct BodyPart {
  std::string path;
  glm::vec3 at{0.0f};
  cb::Mesh mesh;
};

// The limbs of the person dressed from `seed`, parents before their children; the same seed
// dresses every detail alike.
std::vector<BodyPart> personParts(std::uint32_t seed, BodyDetail detail);

// The one white material every person's limbs share (so a crowd draws limb by limb together).
cb::MaterialPtr personMaterial();

cb::SceneObject& buildRider(cb::Scene& scene, std::uint32_t seed);

}  // namespace game
