/*
 * Runs the popup through one timed routine: showMessage fills and triggers it, then starts wfs,
 * which plays it out and hides it, while timing_ keeps the handle by which a newer message or a
 * manual hide cancels that wait.
 */
#include "game/play/message_system.hpp"

namespace game {

void MessageSystem::awake() {
  if (!anim) anim = object().get<cb::Animator>();
  if (auto* c = messageContainer.get()) c->setActive(false);
}

void MessageSystem::showMessage(std::string txt) {
  // Shown before the trigger: an animator switched on starts over and would forget it.
  if (auto* c = messageContainer.get()) c->setActive(true);
  if (auto* t = messageText.get()) t->setText(std::move(txt));
  if (auto* a = anim.get()) a->setTrigger("in");
  // Left running, the earlier routine would cut the new message short: one shown 2 s after another
  // would get "out" 1 s later instead of 3.
  if (timing_) stopRoutine(timing_);
  timing_ = startRoutine(wfs());
}

cb::Routine MessageSystem::wfs() {
  co_await cb::waitSeconds(3);
  if (auto* a = anim.get()) a->setTrigger("out");
  co_await cb::waitSeconds(1);
  if (auto* c = messageContainer.get()) c->setActive(false);
  timing_ = {};
}

void MessageSystem::manualDisappearMessagePanel() {
  if (timing_) stopRoutine(timing_);
  timing_ = {};
  if (auto* c = messageContainer.get()) c->setActive(false);
}

void MessageSystem::describe(cb::Fields& f) {
  f.field("messageContainer", messageContainer);
  f.field("messageText", messageText);
  f.field("anim", anim);
}

void MessageSystem::operations(cb::Operations& ops) {
  ops.add("showMessage", &MessageSystem::showMessage);
  ops.add("manualDisappearMessagePanel", &MessageSystem::manualDisappearMessagePanel);
  ops.add("wfs", &MessageSystem::wfs);
}

}  // namespace game
