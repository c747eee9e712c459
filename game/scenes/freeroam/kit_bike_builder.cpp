/*
 * Assembles a rideable scooter from boxes and cylinders. The root carries the rigid body and the
 * kit's components; under it, collider, model and rider points are separate children. That
 * separation lets the model lean while the collider stays upright. The returned references are how
 * the caller reaches the main parts.
 */
#include "game/scenes/freeroam/kit_bike_builder.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/physics/box_collider.hpp"
#include "engine/physics/rigid_body.hpp"
#include "engine/render/mesh_merger.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/mesh_shapes.hpp"

namespace game {

using namespace cb;

namespace {

const glm::vec4 kTyre{0.08f, 0.08f, 0.09f, 1};
const glm::vec4 kMetal{0.62f, 0.64f, 0.68f, 1};
const glm::vec4 kSeat{0.12f, 0.1f, 0.1f, 1};

void box(MeshMerger& m, glm::vec3 at, glm::vec3 size, glm::vec4 colour) {
  m.add(makeBox(size), glm::translate(glm::mat4(1), at), colour);
}

SceneObject& point(Scene& scene, SceneObject& parent, const char* name, glm::vec3 at, float yaw) {
  SceneObject& o = scene.create(name, &parent);
  o.setLocalPosition(at);
  o.setLocalEulerAngles({0, yaw, 0});
  return o;
}

}  // namespace

KitBikeObjects buildKitBike(Scene& scene, glm::vec3 at, float yawDegrees, glm::vec4 paint) {
  KitBikeObjects out;
  SceneObject& root = scene.create("KitBike");
  root.setPositionAndRotation(at, glm::angleAxis(glm::radians(yawDegrees), glm::vec3(0, 1, 0)));
  out.root = &root;
  auto* body = root.add<RigidBody>();
  body->mass = 140;
  // Collisions can't tip the bike over; leaning is left to the model, through `leanPivot`.
  body->setFreezeRotation(true);
  SceneObject& colliders = scene.create("Colliders", &root);
  SceneObject& shell = scene.create("Body", &colliders);
  shell.tag = "Vehicle";
  auto* hull = shell.add<BoxCollider>();
  // With its centre at 0.55, the hull reaches from 0.1 to 1.0, so its underside stays clear of the
  // ground.
  hull->size = {0.6f, 0.9f, 1.8f};
  hull->center = {0, 0.55f, 0};

  SceneObject& model = scene.create("Model", &root);
  MeshMerger m;
  // Lays a cylinder's upright axis along x, as an axle lies. The wheel's centre is at its radius,
  // 0.28, so it touches the ground, and the wider hub stands 0.01 out of the tyre on either side.
  const glm::mat4 side = glm::rotate(glm::mat4(1), glm::radians(90.0f), glm::vec3(0, 0, 1));
  for (float z : {0.68f, -0.62f}) {
    m.add(makeCylinder(0.28f, 0.12f, 14, kTyre),
          glm::translate(glm::mat4(1), {0, 0.28f, z}) * side);
    m.add(makeCylinder(0.14f, 0.14f, 10, kMetal),
          glm::translate(glm::mat4(1), {0, 0.28f, z}) * side);
  }
  box(m, {0, 0.42f, -0.3f}, {0.42f, 0.32f, 0.9f}, paint);   // the body over the back wheel
  box(m, {0, 0.25f, 0.2f}, {0.3f, 0.08f, 0.7f}, kSeat);     // the floorboard
  box(m, {0, 0.62f, 0.62f}, {0.34f, 0.7f, 0.14f}, paint);   // the leg shield
  box(m, {0, 0.66f, -0.25f}, {0.32f, 0.1f, 0.85f}, kSeat);  // the saddle
  box(m, {0, 1.02f, 0.66f}, {0.7f, 0.05f, 0.05f}, kMetal);  // the handlebar
  box(m, {0, 0.9f, 0.7f}, {0.18f, 0.16f, 0.12f}, paint);    // the headlamp housing
  model.add<MeshRenderer>(share(m.build()), makeMaterial({1, 1, 1, 1}, "kit bike"));

  out.bike = root.add<KitBikeController>();
  out.bike->leanPivot = &model;
  out.bike->driverSeat = &point(scene, root, "DriverSeat", {0, 0.2f, -0.05f}, 0);
  out.bike->exitPoint = &point(scene, root, "RiderExit", {-0.95f, 0, 0}, 0);
  out.traffic = root.add<KitTrafficVehicle>();
  out.points = root.add<KitBikePoints>();
  // Right of the bike, opposite the driver's exit; yaw -90 turns the rider to face it.
  out.points->handleTrigger = &point(scene, root, "PillionHandle", {0.9f, 0, -0.5f}, -90);
  out.points->sitPoint = &point(scene, root, "PillionSeat", {0, 0.24f, -0.5f}, 0);
  out.points->cameraViews = {{4.5f, 1.8f, 8}, {7.5f, 3.0f, 14}, {3.2f, 1.5f, 4}};
  return out;
}

}  // namespace game
