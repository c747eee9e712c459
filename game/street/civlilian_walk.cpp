#include "game/street/civlilian_walk.hpp"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/animator.hpp"
#include "engine/core/random.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/collision.hpp"
#include "engine/physics/rigid_body.hpp"
#include "game/street/spawn_pedestrian.hpp"

namespace game {

void CivlilianWalk::pickPoint() {
  const SpawnPedestrian* s = spawnobj.get();
  if (!s || s->PointsToMove.empty()) return;
  i = cb::Random::get().range(0, static_cast<int>(s->PointsToMove.size()));
}

// The routine ends whenever the walker's object is switched off (its spawner out of range), so
// it starts again each time the walker comes back on.
void CivlilianWalk::onEnable() {
  stopRoutine(walking_);
  walking_ = startRoutine(NextPoint());
}

void CivlilianWalk::start() { pickPoint(); }

cb::Routine CivlilianWalk::NextPoint() {
  for (;;) {
    co_await cb::waitSeconds(5);
    pickPoint();
  }
}

void CivlilianWalk::fixedUpdate() {
  const SpawnPedestrian* s = spawnobj.get();
  if (!s || i < 0 || i >= static_cast<int>(s->PointsToMove.size())) return;
  cb::SceneObject& o = object();
  const glm::vec3 target = s->PointsToMove[static_cast<std::size_t>(i)];
  const glm::vec3 at = o.position();
  const glm::vec3 to = target - at;
  const float step = kSpeed * time().fixedDeltaTime;
  const float d = glm::length(to);
  const glm::vec3 next = d <= step ? target : at + to * (step / d);
  // The new pose in one write: a walker is a tree of limbs, and every write walks all of it.
  const glm::vec2 flat{target.x - next.x, target.z - next.z};
  if (glm::dot(flat, flat) > 1e-6f)
    o.setPositionAndRotation(next, glm::angleAxis(std::atan2(flat.x, flat.y), glm::vec3(0, 1, 0)));
  else
    o.setPosition(next);
}

void CivlilianWalk::onCollisionEnter(const cb::Collision& c) {
  if (down_ || !c.rigidbody) return;
  cb::RigidBody& other = *c.rigidbody;
  if (other.object().tag != "Player") return;
  if (glm::length(other.velocity()) <= kKnockDownSpeed) return;
  down_ = true;
  cb::SceneObject& o = object();
  if (auto* animator = o.get<cb::Animator>()) {
    // Its animator may be resting while the walker is drawn from afar.
    animator->setEnabled(true);
    animator->play("Death", 0, 0);
  }
  stopRoutine(walking_);
  setEnabled(false);
  if (auto* body = o.get<cb::RigidBody>()) body->setKinematic(true);
  if (auto* collider = o.get<cb::Collider>()) collider->setEnabled(false);
}

void CivlilianWalk::describe(cb::Fields& f) {
  f.field("spawnobj", spawnobj);
  f.field("i", i);
}

}  // namespace game
