/*
 * Turns a tagged collider's entry and exit into "open" and "close" triggers on an animator that is
 * looked up once, at creation.
 */
#include "game/world/barrer_controller.hpp"

#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"

namespace game {

void barrerController::awake() {
  if (!anim) anim = object().get<cb::Animator>();
}

void barrerController::start() {
  if (cb::Animator* a = anim.get()) a->setTrigger("close");
}

void barrerController::onTriggerEnter(cb::Collider& other) {
  cb::logDebug(other.object().name);
  if (other.object().tag != "Player") return;
  // The reference is resolved at each use; with no animator the entry is logged and nothing moves.
  if (cb::Animator* a = anim.get()) a->setTrigger("open");
}

void barrerController::onTriggerExit(cb::Collider& other) {
  if (other.object().tag != "Player") return;
  if (cb::Animator* a = anim.get()) a->setTrigger("close");
}

void barrerController::describe(cb::Fields& f) { f.field("anim", anim); }

}  // namespace game
