/*
 * Compares the contact pairs of the step just taken with those of the step before, and buffers the
 * differences as events that are handed out later. scan() drops whatever is still buffered and
 * refills it, so deliver() has to run between two scans or those events are lost. Colliders and
 * bodies are identified by their order numbers: pairs are sorted, merged and searched by them, and
 * they are checked again before handlers run, so an event goes silent once something it names has
 * left. The forget functions edit the remembered pairs, which decides what the next scan takes for
 * new.
 */
#include "engine/physics/contact_tracker.hpp"

#include <algorithm>
#include <iterator>

#include "engine/core/scene_object.hpp"
#include "engine/physics/bullet_bridge.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigid_body.hpp"

namespace cb {

// A body takes precedence over its colliders, so everything attached to it counts as one actor.
// Returns false, leaving out untouched, when the object leads to nothing that is still registered
// with a system.
bool ContactTracker::actorOf(const btCollisionObject& o, Actor& out) {
  if (RigidBody* body = bullet::bodyAt(o)) {
    if (!body->system_) return false;
    out = {body->order_, body, nullptr};
    return true;
  }
  Collider* c = bullet::colliderAt(o, -1);
  if (!c || !c->system_) return false;
  out = {c->order_, nullptr, c};
  return true;
}

bool ContactTracker::isTriggerPlacement(const Collider& c) {
  return c.placement_ == Collider::Placement::Trigger ||
         c.placement_ == Collider::Placement::BodyTrigger;
}

// A live reference is not enough: the collider must also be in a system, under the same order that
// was noted when the event was made.
bool ContactTracker::registered(const Ref<Collider>& ref, std::uint64_t order) {
  Collider* c = ref.get();
  return c && c->system_ && c->order_ == order;
}

bool ContactTracker::registered(const Ref<RigidBody>& ref, std::uint64_t order) {
  RigidBody* b = ref.get();
  return b && b->system_ && b->order_ == order;
}

void ContactTracker::scan(btCollisionDispatcher& dispatcher) {
  // previous_ and touching_ are left alone here, since they hold the last step's pairs that this
  // scan compares against.
  current_.clear();
  touches_.clear();
  touchingNow_.clear();
  triggerEvents_.clear();
  collisionEvents_.clear();

  const int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    if (m->getNumContacts() == 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    // One side without contact response is enough to make the whole manifold a trigger overlap; it
    // then never counts as a collision.
    if (!o0->hasContactResponse() || !o1->hasContactResponse()) {
      addTriggerContacts(*m);
      continue;
    }
    Actor a0, a1;
    // Body and collider orders are mixed in one pair, so the two kinds must not share numbers.
    // Equal orders mean an actor meeting itself.
    if (!actorOf(*o0, a0) || !actorOf(*o1, a1) || a0.order == a1.order) continue;
    if (!a0.body && !a1.body) continue;
    // Bullet may list the two objects either way round; orders 9 and 4 give {4, 9} in both cases,
    // so the pair matches from step to step.
    touches_.push_back({{std::min(a0.order, a1.order), std::max(a0.order, a1.order)}, m});
  }

  // Trigger pairs: one entry per pair, however many contact points or manifolds it has.
  std::sort(current_.begin(), current_.end());
  current_.erase(
      std::unique(current_.begin(), current_.end(),
                  [](const TriggerPair& x, const TriggerPair& y) { return x.sameAs(y); }),
      current_.end());
  // Both lists are sorted, so one walk finds the differences. With {1,5} {2,6} before and {2,6}
  // {3,7} now, it gives an exit for {1,5}, a stay for {2,6} and an enter for {3,7}.
  std::size_t i = 0, j = 0;
  while (i < previous_.size() || j < current_.size()) {
    if (j == current_.size() || (i < previous_.size() && previous_[i] < current_[j])) {
      triggerEvents_.push_back({Phase::Exit, previous_[i++]});
    } else if (i == previous_.size() || current_[j] < previous_[i]) {
      triggerEvents_.push_back({Phase::Enter, current_[j++]});
    } else {
      triggerEvents_.push_back({Phase::Stay, current_[j++]});
      ++i;
    }
  }
  // The enum values are in delivery order, and the stable sort keeps the pairs of each phase in
  // ascending order.
  std::stable_sort(triggerEvents_.begin(), triggerEvents_.end(),
                   [](const TriggerEvent& x, const TriggerEvent& y) { return x.phase < y.phase; });
  previous_.swap(current_);

  // Collisions: a pair of actors touching now that did not touch after the last step.
  std::stable_sort(touches_.begin(), touches_.end(),
                   [](const Touch& x, const Touch& y) { return x.actors < y.actors; });
  // After the sort all manifolds of one actor pair lie side by side; k to end is one such run and
  // makes at most one collision.
  for (std::size_t k = 0; k < touches_.size();) {
    std::size_t end = k;
    while (end < touches_.size() && touches_[end].actors == touches_[k].actors) ++end;
    // Noted even if no event comes of it, so the pair is not reported late while it goes on
    // touching. Runs come in ascending order, which leaves the list sorted for the next step's
    // binary search.
    touchingNow_.push_back(touches_[k].actors);
    if (!std::binary_search(touching_.begin(), touching_.end(), touches_[k].actors))
      buildCollisionEvents(&touches_[k], &touches_[0] + end);
    k = end;
  }
  // Swapped only after the loop, because the searches above need the last step's pairs.
  touching_.swap(touchingNow_);
}

// Looks colliders up for each point, not once per manifold, since an object made of several shapes
// can touch with different ones. This pushes the same pair repeatedly; scan() removes the repeats.
void ContactTracker::addTriggerContacts(const btPersistentManifold& m) {
  const btCollisionObject& o0 = *m.getBody0();
  const btCollisionObject& o1 = *m.getBody1();
  for (int k = 0; k < m.getNumContacts(); ++k) {
    const btManifoldPoint& p = m.getContactPoint(k);
    // Points within Bullet's contact margin are kept in the manifold; only real overlap counts.
    if (p.getDistance() > 0) continue;
    Collider* c0 = bullet::colliderAt(o0, p.m_index0);
    Collider* c1 = bullet::colliderAt(o1, p.m_index1);
    if (!c0 || !c1 || !c0->system_ || !c1->system_ || c0 == c1) continue;
    if (!c0->owner_ && !c1->owner_) continue;  // static–static pairs are silent
    bool t0 = isTriggerPlacement(*c0), t1 = isTriggerPlacement(*c1);
    // The first place must not depend on Bullet's order, or a lasting overlap would look like an
    // exit and an enter. A solid of order 3 and a trigger of order 8 give {8, 3}; two triggers
    // with those orders give {3, 8}.
    bool firstIs0 = t0 != t1 ? t0 : c0->order_ < c1->order_;
    Collider* a = firstIs0 ? c0 : c1;
    Collider* b = firstIs0 ? c1 : c0;
    current_.push_back({a->order_, b->order_, Ref<Collider>(a), Ref<Collider>(b)});
  }
}

// Pools the points of all manifolds between two actors into two mirrored lists, then makes one
// event per side from its own point of view. The range must not be empty, and all its touches must
// have the same actors.
void ContactTracker::buildCollisionEvents(const Touch* first, const Touch* last) {
  struct Side {
    Actor actor;
    std::vector<ContactPoint> contacts;
  };
  Side sides[2];
  const ActorPair key = first->actors;
  for (const Touch* t = first; t != last; ++t) {
    const btCollisionObject& o0 = *t->manifold->getBody0();
    const btCollisionObject& o1 = *t->manifold->getBody1();
    Actor x0, x1;
    if (!actorOf(o0, x0) || !actorOf(o1, x1)) continue;
    // Side 0 is the actor with the lower order, whichever way round this manifold lists the two.
    const int s0 = x0.order == key.a ? 0 : 1, s1 = 1 - s0;
    sides[s0].actor = x0;
    sides[s1].actor = x1;
    for (int k = 0; k < t->manifold->getNumContacts(); ++k) {
      const btManifoldPoint& p = t->manifold->getContactPoint(k);
      Collider* c0 = bullet::colliderAt(o0, p.m_index0);
      Collider* c1 = bullet::colliderAt(o1, p.m_index1);
      if (!c0 || !c1) continue;
      glm::vec3 point = bullet::toGlm((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
      glm::vec3 normal = bullet::toGlm(p.m_normalWorldOnB);  // from body 1 towards body 0
      float separation = p.getDistance();
      sides[s0].contacts.push_back({point, normal, separation, c0, c1});
      sides[s1].contacts.push_back({point, -normal, separation, c1, c0});
    }
  }
  // Both lists grow together, so testing one is enough; past this line front() is valid on either
  // side.
  if (sides[0].contacts.empty()) return;

  // The step has already changed the current velocities, so the saved ones are used. A ball that
  // fell at (0, -5, 0) onto a static collider gives the ground (0, -5, 0) and the ball (0, 5, 0).
  auto velocityOf = [](const Actor& a) {
    return a.body ? a.body->preStepVelocity_ : glm::vec3(0.0f);
  };
  for (int s = 0; s < 2; ++s) {
    const Side& self = sides[s];
    const Side& other = sides[1 - s];
    CollisionEvent e;
    e.collision.collider = self.contacts.front().otherCollider;
    e.collision.rigidbody = other.actor.body;
    e.collision.relativeVelocity = velocityOf(other.actor) - velocityOf(self.actor);
    e.collision.contacts = self.contacts;

    auto addRecipient = [&](SceneObject& o) {
      for (auto& r : e.recipients)
        if (r.get() == &o) return;
      e.recipients.emplace_back(&o);
    };
    // A body's own object is told first, then the objects of those of its colliders that touched;
    // one object holding both is told once.
    if (self.actor.body) {
      addRecipient(self.actor.body->object());
      for (auto& c : self.contacts) addRecipient(c.thisCollider->object());
    } else {
      addRecipient(self.actor.solo->object());
    }
    // The collision holds raw pointers, so each collider and body it names is also kept as a
    // reference with its order, for stillValid() to check before a handler can see them.
    for (auto& c : self.contacts)
      for (Collider* named : {c.thisCollider, c.otherCollider})
        if (std::none_of(e.colliders.begin(), e.colliders.end(),
                         [&](auto& g) { return g.first.get() == named; }))
          e.colliders.emplace_back(Ref<Collider>(named), named->order_);
    for (const Side* side : {&self, &other})
      if (side->actor.body)
        e.bodies.emplace_back(Ref<RigidBody>(side->actor.body), side->actor.body->order_);
    collisionEvents_.push_back(std::move(e));
  }
}

bool ContactTracker::stillValid(const TriggerPair& p) const {
  return registered(p.a, p.orderA) && registered(p.b, p.orderB);
}

// One missing participant silences the whole event, even for recipients that have nothing to do
// with it, because the contact list names them all.
bool ContactTracker::stillValid(const CollisionEvent& e) const {
  for (auto& [ref, order] : e.colliders)
    if (!registered(ref, order)) return false;
  for (auto& [ref, order] : e.bodies)
    if (!registered(ref, order)) return false;
  return true;
}

namespace {

// Calls `call` on every behaviour of the object, enabled or not, as long as the object stays
// active and `valid` holds; behaviours added meanwhile are reached too.
template <class Valid, class Call>
void toEveryBehaviour(const Ref<SceneObject>& target, Valid valid, Call call) {
  // The object and the list size are read afresh each round, as a handler may destroy the object
  // or add behaviours, which would break an iterator.
  for (std::size_t i = 0;; ++i) {
    SceneObject* o = target.get();
    if (!o || o->destroyPending() || !o->activeInHierarchy() || !valid()) return;
    if (i >= o->behaviours().size()) return;
    call(*o->behaviours()[i]);
  }
}

// A behaviour of a class not known to the engine may listen; one of a known class only when it
// overrides a trigger hook.
bool listensToTriggers(const Behaviour& b) { return !b.type() || b.type()->hasTriggerHooks; }

bool hearsTriggers(const SceneObject& o) {
  return std::any_of(o.behaviours().begin(), o.behaviours().end(),
                     [](const auto& b) { return listensToTriggers(*b); });
}

}  // namespace

void ContactTracker::deliverTrigger(const TriggerEvent& e) {
  if (!stillValid(e.pair)) return;
  void (Behaviour::*hook)(Collider&) = e.phase == Phase::Enter  ? &Behaviour::onTriggerEnter
                                       : e.phase == Phase::Stay ? &Behaviour::onTriggerStay
                                                                : &Behaviour::onTriggerExit;
  // Each side's collider object and its body's object hear of the collider on the other side.
  struct Target {
    Ref<SceneObject> object;
    bool hearsOfB;
  };
  std::vector<Target> targets;
  targets.reserve(4);
  // The same object is listed twice only when it hears of both sides, as when the two colliders
  // sit on one object.
  auto add = [&](SceneObject& o, bool hearsOfB) {
    for (auto& t : targets)
      if (t.object.get() == &o && t.hearsOfB == hearsOfB) return;
    targets.push_back({Ref<SceneObject>(&o), hearsOfB});
  };
  Collider* a = e.pair.a.get();
  Collider* b = e.pair.b.get();
  // The first two entries stand on a's side and so hear of b, which is what k < 2 selects below. A
  // collider without a body leaves its second place null.
  SceneObject* const around[4] = {&a->object(), a->owner_ ? &a->owner_->object() : nullptr,
                                  &b->object(), b->owner_ ? &b->owner_->object() : nullptr};
  // Most pairs have no one listening on either side (a traffic car standing at a stop line):
  // then nothing would happen, and nothing needs doing.
  if (std::none_of(std::begin(around), std::end(around),
                   [](const SceneObject* o) { return o && hearsTriggers(*o); }))
    return;
  for (int k = 0; k < 4; ++k)
    if (around[k]) add(*around[k], k < 2);

  // Validity is tested before each behaviour, so a handler that disables either collider stops the
  // calls that would follow for this pair.
  for (auto& t : targets)
    toEveryBehaviour(
        t.object, [&] { return stillValid(e.pair); },
        [&](Behaviour& behaviour) {
          // The object was kept because something around the pair listens; its other behaviours
          // are still passed over.
          if (listensToTriggers(behaviour))
            (behaviour.*hook)(t.hearsOfB ? *e.pair.b.get() : *e.pair.a.get());
        });
}

void ContactTracker::deliver() {
  // Taken out first: a handler may change what is tracked (disable a collider, say).
  auto triggers = std::move(triggerEvents_);
  triggerEvents_.clear();
  auto collisions = std::move(collisionEvents_);
  collisionEvents_.clear();

  for (auto& e : triggers) deliverTrigger(e);
  for (auto& e : collisions)
    for (auto& r : e.recipients)
      toEveryBehaviour(
          r, [&] { return stillValid(e); },
          [&](Behaviour& behaviour) { behaviour.onCollisionEnter(e.collision); });
}

// A pair dropped here that touches again is reported as a new enter. Erasing keeps both lists
// sorted, as scan() needs. Only a collider that acts alone is found in touching_; one on a body is
// there under the body's order.
void ContactTracker::forget(const Collider& c) {
  std::erase_if(previous_,
                [&](const TriggerPair& p) { return p.orderA == c.order_ || p.orderB == c.order_; });
  std::erase_if(touching_, [&](const ActorPair& p) { return p.a == c.order_ || p.b == c.order_; });
}

// Trigger pairs hold collider orders only, so there is nothing of a body to remove from previous_.
void ContactTracker::forgetBody(const RigidBody& b) {
  std::erase_if(touching_, [&](const ActorPair& p) { return p.a == b.order_ || p.b == b.order_; });
}

// Also forgets what is touching, so pairs still in contact at the next scan count as new.
void ContactTracker::clear() {
  previous_.clear();
  current_.clear();
  triggerEvents_.clear();
  touching_.clear();
  touchingNow_.clear();
  touches_.clear();
  collisionEvents_.clear();
}

}  // namespace cb
