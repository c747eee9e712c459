#pragma once
// Internal to engine/physics: turns what touched after each step into trigger enter / stay / exit
// and collision enter events, and hands them to behaviours.
//
// Trigger pairs are (trigger collider, other collider), each once per step, kept only where one
// side belongs to a rigid body. Collisions are per pair of "actors" — a body, or a static
// collider — so a bus touching a car with two of its colliders hears of it once.

#include <btBulletDynamicsCommon.h>
#include <cstdint>
#include <vector>

#include "engine/core/handle.hpp"
#include "engine/physics/collision.hpp"

namespace cb {

class Collider;
class RigidBody;
class SceneObject;

class ContactTracker {
 public:
  // Reads the world's contacts after a step and buffers the events it finds.
  void scan(btCollisionDispatcher& dispatcher);
  // Sends the buffered events: exits, then enters, then stays, then collision enters.
  void deliver();

  // The collider left (disabled, moved to another body, gone): its overlaps are forgotten without
  // exit events.
  void forget(const Collider& c);
  void forgetBody(const RigidBody& b);
  void clear();

  std::size_t triggerPairCount() const { return previous_.size(); }

 private:
  struct TriggerPair {
    std::uint64_t orderA = 0, orderB = 0;  // the trigger first; of two triggers, the earlier
    Ref<Collider> a, b;
    bool operator<(const TriggerPair& o) const {
      return orderA != o.orderA ? orderA < o.orderA : orderB < o.orderB;
    }
    bool sameAs(const TriggerPair& o) const { return orderA == o.orderA && orderB == o.orderB; }
  };
  enum class Phase : std::uint8_t { Exit, Enter, Stay };
  struct TriggerEvent {
    Phase phase;
    TriggerPair pair;
  };

  struct ActorPair {
    std::uint64_t a = 0, b = 0;  // a < b
    bool operator<(const ActorPair& o) const { return a != o.a ? a < o.a : b < o.b; }
    bool operator==(const ActorPair& o) const = default;
  };
  struct Touch {
    ActorPair actors;
    const btPersistentManifold* manifold;
  };
  // One side's view of a new collision, and who hears of it.
  struct CollisionEvent {
    Collision collision;
    std::vector<Ref<SceneObject>> recipients;
    std::vector<std::pair<Ref<Collider>, std::uint64_t>> colliders;  // all named in the event
    std::vector<std::pair<Ref<RigidBody>, std::uint64_t>> bodies;
  };

  // Who stands behind one Bullet object in a collision: a body, or a static collider.
  struct Actor {
    std::uint64_t order = 0;
    RigidBody* body = nullptr;
    Collider* solo = nullptr;
  };
  static bool actorOf(const btCollisionObject& o, Actor& out);
  static bool isTriggerPlacement(const Collider& c);
  static bool registered(const Ref<Collider>& ref, std::uint64_t order);
  static bool registered(const Ref<RigidBody>& ref, std::uint64_t order);

  void addTriggerContacts(const btPersistentManifold& m);
  void buildCollisionEvents(const Touch* first, const Touch* last);
  bool stillValid(const TriggerPair& p) const;
  bool stillValid(const CollisionEvent& e) const;
  void deliverTrigger(const TriggerEvent& e);

  std::vector<TriggerPair> previous_, current_;
  std::vector<TriggerEvent> triggerEvents_;
  std::vector<ActorPair> touching_, touchingNow_;
  std::vector<Touch> touches_;
  std::vector<CollisionEvent> collisionEvents_;
};

}  // namespace cb
