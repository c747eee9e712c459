/*
 * Makes a person out of boxes and spheres and turns it into the game's rider. A seed picks the
 * colours, the limb functions merge coloured shapes into one mesh per limb, and personParts()
 * lists those meshes with their pivots and paths. buildRider() turns the list into a tree of
 * objects, then adds the boarding, animation and physics components and the pick-up zone. The
 * paths are also the names the animation clips look up, so renaming a limb here means renaming it
 * there.
 */
#include "game/scenes/rider/rider_builder.hpp"

#include <array>
#include <random>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/anim/animator.hpp"
#include "engine/physics/capsule_collider.hpp"
#include "engine/physics/rigid_body.hpp"
#include "engine/physics/sphere_collider.hpp"
#include "engine/render/mesh_merger.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/mesh_shapes.hpp"
#include "game/level/customer_pick_up.hpp"
#include "game/level/getting_into_car.hpp"
#include "game/scenes/rider/rider_animations.hpp"

namespace game {

using namespace cb;

namespace {

struct Outfit {
  glm::vec4 skin, hair, shirt, trousers, shoes;
};

// The same seed gives the same colours because the generator starts afresh on each call. The picks
// draw from it in a fixed order, so reordering them, or changing a list's length, redresses
// existing seeds.
Outfit outfitFor(std::uint32_t seed) {
  static const std::array<glm::vec4, 5> skins{{{0.96f, 0.80f, 0.66f, 1},
                                               {0.87f, 0.67f, 0.50f, 1},
                                               {0.72f, 0.52f, 0.36f, 1},
                                               {0.55f, 0.38f, 0.25f, 1},
                                               {0.38f, 0.26f, 0.18f, 1}}};
  static const std::array<glm::vec4, 5> hairs{{{0.10f, 0.08f, 0.07f, 1},
                                               {0.30f, 0.19f, 0.10f, 1},
                                               {0.62f, 0.45f, 0.22f, 1},
                                               {0.55f, 0.25f, 0.12f, 1},
                                               {0.70f, 0.70f, 0.68f, 1}}};
  static const std::array<glm::vec4, 8> shirts{{{0.80f, 0.15f, 0.15f, 1},
                                                {0.15f, 0.40f, 0.80f, 1},
                                                {0.18f, 0.62f, 0.30f, 1},
                                                {0.95f, 0.75f, 0.15f, 1},
                                                {0.55f, 0.25f, 0.65f, 1},
                                                {0.95f, 0.95f, 0.92f, 1},
                                                {0.95f, 0.50f, 0.15f, 1},
                                                {0.15f, 0.65f, 0.68f, 1}}};
  static const std::array<glm::vec4, 5> trousers{{{0.14f, 0.18f, 0.32f, 1},
                                                  {0.20f, 0.20f, 0.22f, 1},
                                                  {0.45f, 0.38f, 0.28f, 1},
                                                  {0.30f, 0.36f, 0.45f, 1},
                                                  {0.35f, 0.30f, 0.22f, 1}}};
  static const std::array<glm::vec4, 3> shoes{
      {{0.08f, 0.08f, 0.08f, 1}, {0.35f, 0.22f, 0.12f, 1}, {0.90f, 0.90f, 0.90f, 1}}};
  std::mt19937 rng(seed);
  // The remainder keeps the index inside the list: a draw of 13 from the eight shirts takes index
  // 5. An empty list would divide by zero.
  auto pick = [&](const auto& list) { return list[rng() % list.size()]; };
  Outfit o;
  o.skin = pick(skins);
  o.hair = pick(hairs);
  o.shirt = pick(shirts);
  o.trousers = pick(trousers);
  o.shoes = pick(shoes);
  return o;
}

// `at` is the box's centre, in the limb's own space with the pivot at the origin.
void box(MeshMerger& m, glm::vec3 at, glm::vec3 size, glm::vec4 colour) {
  m.add(makeBox(size), glm::translate(glm::mat4(1), at), colour);
}

// A unit sphere is scaled before it is moved, so `radii` are the half-sizes in metres and do not
// affect `at`.
void ball(MeshMerger& m, glm::vec3 at, glm::vec3 radii, glm::vec4 colour, int segments,
          int rings) {
  m.add(makeSphere(1, segments, rings), glm::scale(glm::translate(glm::mat4(1), at), radii),
        colour);
}

// A head 20 cm across: ten segments read as round as twelve at any distance the game shows it,
// and the hair caps are half hidden inside the face anyway.
Mesh head(const Outfit& o, BodyDetail detail) {
  MeshMerger m;
  if (detail == BodyDetail::Near) {
    ball(m, {0, 0.11f, 0}, {0.105f, 0.125f, 0.11f}, o.skin, 10, 7);
    ball(m, {0, 0.17f, -0.015f}, {0.11f, 0.09f, 0.115f}, o.hair, 10, 6);
    ball(m, {0, 0.11f, -0.035f}, {0.1f, 0.11f, 0.085f}, o.hair, 10, 6);  // the back of the head
    box(m, {-0.04f, 0.13f, 0.1f}, {0.025f, 0.025f, 0.02f}, {0.08f, 0.08f, 0.1f, 1});  // eyes
    box(m, {0.04f, 0.13f, 0.1f}, {0.025f, 0.025f, 0.02f}, {0.08f, 0.08f, 0.1f, 1});
    box(m, {0, 0.09f, 0.11f}, {0.03f, 0.04f, 0.03f},
        o.skin * glm::vec4(0.92f, 0.88f, 0.88f, 1));  // nose
    return m.build();
  }
  // A few pixels across: a face and a cap of hair.
  box(m, {0, 0.11f, 0.005f}, {0.2f, 0.24f, 0.21f}, o.skin);
  // One centimetre wider than the face on each side, so the cap covers the face's sides instead of
  // sharing a plane with them.
  box(m, {0, 0.2f, -0.015f}, {0.22f, 0.08f, 0.23f}, o.hair);
  // Reaches 1.5 cm behind the face box, giving the head hair from the back; the far figure does
  // without.
  if (detail == BodyDetail::Mid) box(m, {0, 0.11f, -0.075f}, {0.2f, 0.16f, 0.08f}, o.hair);
  return m.build();
}

Mesh chest(const Outfit& o, BodyDetail detail) {
  MeshMerger m;
  box(m, {0, 0.3f, 0}, {0.4f, 0.5f, 0.23f}, o.shirt);
  if (detail == BodyDetail::Near) {
    box(m, {0, 0.08f, 0}, {0.37f, 0.06f, 0.22f},
        o.trousers * glm::vec4(0.7f, 0.7f, 0.7f, 1));     // belt
    box(m, {0, 0.59f, 0}, {0.1f, 0.1f, 0.1f}, o.skin);  // neck
  }
  return m.build();
}

// Sleeve, forearm and hand, hanging from the shoulder.
Mesh arm(const Outfit& o, BodyDetail detail) {
  MeshMerger m;
  if (detail == BodyDetail::Far) {
    // Sleeve, forearm and hand become a single box in the shirt's colour.
    box(m, {0, -0.27f, 0}, {0.11f, 0.56f, 0.12f}, o.shirt);
    return m.build();
  }
  // Ends at -0.29 while the forearm starts at -0.28; the overlap leaves no gap at the seam.
  box(m, {0, -0.14f, 0}, {0.11f, 0.3f, 0.12f}, o.shirt);
  if (detail == BodyDetail::Near) {
    box(m, {0, -0.41f, 0}, {0.09f, 0.26f, 0.1f}, o.skin);
    // A hand is a handful of pixels even beside the bus.
    ball(m, {0, -0.57f, 0}, {0.055f, 0.065f, 0.055f}, o.skin, 6, 4);
  } else {
    // Longer than the near forearm, down to -0.62, to stand in for the missing hand.
    box(m, {0, -0.45f, 0}, {0.09f, 0.34f, 0.1f}, o.skin);
  }
  return m.build();
}

// Ends at -0.45, exactly where personParts() puts the shin's pivot; change both together or the
// knee opens up.
Mesh thigh(const Outfit& o) {
  MeshMerger m;
  box(m, {0, -0.22f, 0}, {0.15f, 0.46f, 0.16f}, o.trousers);
  return m.build();
}

Mesh shin(const Outfit& o) {
  MeshMerger m;
  box(m, {0, -0.21f, 0}, {0.13f, 0.42f, 0.14f}, o.trousers);
  // Set 4 cm forward so that the toes stick out past the shin. Its underside is 0.48 below the
  // knee, the figure the walker's far body uses for its sole.
  box(m, {0, -0.445f, 0.04f}, {0.13f, 0.07f, 0.26f}, o.shoes);
  return m.build();
}

}  // namespace

// Pivots are relative to the parent, so heights add up: the head's is 0.95 + 0.04 + 0.63 = 1.62 m
// above the feet.
std::vector<BodyPart> personParts(std::uint32_t seed, BodyDetail detail) {
  const Outfit o = outfitFor(seed);
  MeshMerger pelvis;
  box(pelvis, {0, 0, 0}, {0.36f, 0.18f, 0.21f}, o.trousers);
  std::vector<BodyPart> parts;
  // The same 0.95 as the default hipsY of a Pose, which the clips write over this height.
  parts.push_back({"Hips", {0, 0.95f, 0}, pelvis.build()});
  parts.push_back({"Hips/Torso", {0, 0.04f, 0}, chest(o, detail)});
  parts.push_back({"Hips/Torso/Head", {0, 0.63f, 0}, head(o, detail)});
  parts.push_back({"Hips/Torso/ArmL", {-0.245f, 0.53f, 0}, arm(o, detail)});
  parts.push_back({"Hips/Torso/ArmR", {0.245f, 0.53f, 0}, arm(o, detail)});
  parts.push_back({"Hips/LegL", {-0.095f, 0, 0}, thigh(o)});
  parts.push_back({"Hips/LegL/Shin", {0, -0.45f, 0}, shin(o)});
  parts.push_back({"Hips/LegR", {0.095f, 0, 0}, thigh(o)});
  parts.push_back({"Hips/LegR/Shin", {0, -0.45f, 0}, shin(o)});
  return parts;
}

// White leaves the vertex colours as they are, so differently dressed people can share it.
MaterialPtr personMaterial() {
  static const MaterialPtr m = makeMaterial({1, 1, 1, 1}, "rider");
  return m;
}

SceneObject& buildRider(Scene& scene, std::uint32_t seed) {
  SceneObject& rider = scene.create("Rider");
  for (BodyPart& p : personParts(seed, BodyDetail::Near)) {
    // "Hips/LegL/Shin" splits into the parent "Hips/LegL" and the name "Shin". For "Hips" there is
    // no slash: npos + 1 wraps to 0, so the whole path becomes the name and the parent is the
    // rider. Parents must come first in the list for find() to meet them.
    const auto slash = p.path.rfind('/');
    SceneObject* parent = slash == std::string::npos ? &rider : rider.find(p.path.substr(0, slash));
    SceneObject& o = scene.create(p.path.substr(slash + 1), parent);
    o.setLocalPosition(p.at);
    p.mesh.releaseAfterUpload = true;  // drawn only: the colliders are capsules
    o.add<MeshRenderer>(share(std::move(p.mesh)), personMaterial());
  }

  rider.add<GettingIntoCar>();
  rider.add<Animator>(riderController());
  auto* capsule = rider.add<CapsuleCollider>();
  capsule->radius = 0.25f;
  capsule->height = 1.75f;
  // Half the height, which puts the capsule's lower end at the rider's feet.
  capsule->center = {0, 0.875f, 0};
  auto* body = rider.add<RigidBody>();
  body->mass = 70;
  // Keeps collisions from tipping the upright capsule over.
  body->setFreezeRotation(true);

  // Small enough that only a car pulled up right beside the rider reaches it.
  SceneObject& zone = scene.create("PickUpZone", &rider);
  zone.setLocalPosition({0, 0.9f, 0});
  auto* trigger = zone.add<SphereCollider>();
  trigger->radius = 1.2f;
  // A trigger reports overlaps without pushing, so the car can drive into the zone.
  trigger->isTrigger = true;
  zone.add<CustomerPickUp>();
  return rider;
}

}  // namespace game
