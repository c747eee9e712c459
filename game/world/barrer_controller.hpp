#pragma once
// A plain barrier on a trigger zone around its arm: it opens as the player's bus drives in and
// closes as the bus leaves, with no charge. Other colliders are only written to the debug log.

#include "engine/anim/animator.hpp"
#include "engine/core/behaviour.hpp"
#include "engine/physics/collider.hpp"

namespace game {

class barrerController : public cb::Behaviour {
 public:
  cb::Ref<cb::Animator> anim;  // unset: the animator on this object

  void awake() override;
  void start() override;
  void onTriggerEnter(cb::Collider& other) override;
  void onTriggerExit(cb::Collider& other) override;
  void describe(cb::Fields& f) override;
};

}  // namespace game
