#pragma once
// The physics system: one Bullet world for the active scene, stepped once per engine physics
// step, with trigger and collision events after each step and ray / overlap queries.
//
// Each step, in order: behaviours' fixedUpdate (the engine runs it before this system; code that
// drives bodies — forces, a vehicle — goes there, or in a Bullet action added to world()), then
// this system reads the poses of kinematic bodies and of moved static colliders and triggers,
// takes one Bullet step of exactly the engine's step, writes the poses of dynamic bodies back to
// their objects and buffers the events; physicsEvents() delivers them.
//
// Trigger events are per (trigger collider, other collider) pair, once per step: enter on the
// first step they overlap, stay on each later one, exit on the first step they do not. Pairs where
// neither side belongs to a rigid body are silent. Each side's collider object, and the object of
// that collider's body, hears of the collider on the other side (each object once). A collider
// that is disabled, switched off with its object, moved to another body or destroyed is forgotten
// without an exit; back again inside, it enters afresh.
// Collision enter is per pair of a body or static collider with another: both sides hear of it, on
// the body's object and on each object of its colliders that touch. It carries the other collider
// and body and their velocity relative to this side (see Collision).
// A step's events go out as: exits, enters, stays, then collision enters. They reach every
// behaviour of an active object — disabled ones too, so a behaviour can enable itself in
// response; once an event's collider or object is gone, the rest of that event is dropped.
//
// Objects that survive scene loads keep their colliders and bodies: when a scene unloads its world
// goes (their overlaps are forgotten without exit events) and they join the next scene's world.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/engine_system.hpp"
#include "engine/physics/collider_bounds.hpp"
#include "engine/physics/physics_layers.hpp"
#include "engine/physics/raycast_hit.hpp"

class btDiscreteDynamicsWorld;
class btCollisionShape;

namespace cb {

class Engine;
class SceneObject;
class Collider;
class RigidBody;
class ContactTracker;
namespace bullet {
class World;
}

class PhysicsSystem : public EngineSystem {
 public:
  // Adds itself to the engine (and takes itself out again: destroy it before the engine);
  // colliders and bodies already enabled join at once.
  explicit PhysicsSystem(Engine& engine);
  ~PhysicsSystem() override;
  PhysicsSystem(const PhysicsSystem&) = delete;
  PhysicsSystem& operator=(const PhysicsSystem&) = delete;

  // The engine's physics system, or null (the old name of engine.service<PhysicsSystem>()).
  static PhysicsSystem* of(const Engine& engine);

  // The active scene's world (null while no scene is loaded), for code that builds on Bullet
  // directly (a raycast vehicle is added to it as an action and stepped with it).
  btDiscreteDynamicsWorld* world() const;
  glm::vec3 gravity() const { return gravity_; }
  void setGravity(const glm::vec3& g);
  // Whether two triggers overlapping make a trigger pair (they do by default). A game whose
  // zones only listen for solid colliders turns this off, and Bullet no longer tests zones against
  // zones. Turned off while triggers overlap, their pairs exit at the next step.
  bool triggersMeetTriggers() const { return triggersMeetTriggers_; }
  void setTriggersMeetTriggers(bool meet);

  // ---- queries (they see poses as of the last step, or of the last syncTransforms call)
  // The first collider the ray meets within maxDistance. Triggers are skipped unless asked for.
  std::optional<RaycastHit> raycast(const glm::vec3& origin, const glm::vec3& direction,
                                    float maxDistance = std::numeric_limits<float>::infinity(),
                                    LayerMask layerMask = kDefaultRaycastLayers,
                                    bool hitTriggers = false);
  // Every collider overlapping the box, triggers included, in the order they were added.
  std::vector<Collider*> overlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                                    const glm::quat& rotation = glm::quat(1, 0, 0, 0),
                                    LayerMask layerMask = kAllLayers);
  std::vector<Collider*> overlapSphere(const glm::vec3& center, float radius,
                                       LayerMask layerMask = kAllLayers);
  // Gives Bullet the current poses of moved objects now, for queries within the same frame.
  void syncTransforms();
  // A box around all that a ray cast now could meet of `c`: its own Bullet object, or the whole
  // body it is a part of, as placed now. None while it is not in the world (no ray meets it).
  std::optional<ColliderBounds> castBounds(const Collider& c) const;

  std::size_t colliderCount() const { return colliders_.size(); }
  std::size_t bodyCount() const { return bodies_.size(); }
  // Trigger pairs overlapping after the last step.
  std::size_t triggerPairCount() const;

  // ---- EngineSystem
  void physicsStep(double dt) override;
  void physicsEvents() override;
  void sceneLoading(Scene& scene) override;
  void sceneUnloading(Scene& scene) override;

 private:
  friend class Collider;
  friend class RigidBody;

  // Registration, from the behaviours' onEnable / onDisable.
  void addCollider(Collider& c);
  void removeCollider(Collider& c);
  void addBody(RigidBody& b);
  void removeBody(RigidBody& b);
  void applyBody(RigidBody& b);
  void teleport(RigidBody& b);
  static void reportMissing(SceneObject& object);

  RigidBody* findOwner(Collider& c) const;
  void rehome(Collider& c, RigidBody* owner);
  void place(Collider& c);
  int maskFor(int group) const;
  void markCompound(RigidBody& b);
  void unplace(Collider& c);
  bool buildShape(Collider& c);
  void rebuildCompound(RigidBody& b);
  void flushCompounds();
  void configureBody(RigidBody& b, bool fresh);
  void addBodyToWorld(RigidBody& b);
  void removeBodyFromWorld(RigidBody& b);
  std::vector<Collider*> overlap(btCollisionShape& shape, const glm::vec3& center,
                                 const glm::quat& rotation, LayerMask layerMask);
  void createWorld();
  void dropWorld();

  void syncBeforeStep(double dt);
  void syncAfterStep();
  void syncParts(RigidBody& b);
  // Whether the collider's shape must be built again; its scale is only compared when its
  // object's pose changed since the last look.
  bool colliderChanged(const Collider& c, bool poseChanged) const;
  void moveColliderObject(Collider& c, bool updateBox);
  // The colliders of this system on `objects`, in order of addition, each once.
  void collidersOn(const std::vector<SceneObject*>& objects, std::vector<Collider*>& out) const;
  static bool byOrder(const Collider* x, const Collider* y);
  // visit_ = the colliders on objects moved since the last step.
  void visitMoved();

  Engine& engine_;
  std::unique_ptr<bullet::World> world_;
  Scene* worldScene_ = nullptr;
  std::unique_ptr<ContactTracker> tracker_;
  bool triggersMeetTriggers_ = true;
  glm::vec3 gravity_{0.0f, -9.81f, 0.0f};
  std::vector<Collider*> colliders_;  // in order of addition
  std::vector<RigidBody*> bodies_;
  std::vector<RigidBody*> dirtyCompounds_;
  std::vector<Collider*> awakeStatics_;  // moved this step; asleep again after it
  // Scratch lists of the sync, kept for their room.
  std::vector<SceneObject*> movedObjects_;
  std::vector<Collider*> visit_;
  std::uint64_t nextOrder_ = 0;
};

}  // namespace cb
