/*
 * Charges an entering bus through the gameplay controller and drives the barrier's animator.
 * isTriggerEnabled carries the state between calls: a paid entry clears it, and the delayed
 * closing routine started by an exit sets it again. Entries in between return early, without
 * charge or message.
 */
#include "game/world/toll_plaza_controller.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "game/play/game_play_controller.hpp"

namespace game {

void TollPlazaController::awake() {
  if (!anim) anim = object().get<cb::Animator>();
  if (!gmController) gmController = findSingle<GamePlayController>();
  isTriggerEnabled = true;
}

void TollPlazaController::start() { fire("close"); }

void TollPlazaController::fire(const char* trigger) {
  if (cb::Animator* a = anim.get()) a->setTrigger(trigger);
}

void TollPlazaController::onTriggerEnter(cb::Collider& other) {
  cb::logDebug(other.object().name);
  if (other.object().tag != "Player" || !isTriggerEnabled) return;
  GamePlayController* gm = gmController.get();
  // Without a gameplay controller nothing is charged and no "open" is fired.
  if (!gm) return;
  if (gm->checkCoinsAvailable(kToll)) {
    gm->coinsUpdate(-kToll);
    gm->showMessage("Paid Toll Tax is:  -100");
    cb::logInfo("Toll paid at '" + object().name + "'");
    fire("open");
    // Cleared only on payment, so a refused bus has its coins checked again at its next entry.
    isTriggerEnabled = false;
  } else {
    gm->showMessage("You need at last 100.");
    cb::logInfo("Toll refused at '" + object().name + "': short of coins");
  }
  // A refused bus backing out also queues a close. Stopping it here keeps that close from dropping
  // the arm when the bus returns within 3 seconds and pays.
  if (corotineAnimTrigger) stopRoutine(corotineAnimTrigger);
}

void TollPlazaController::onTriggerExit(cb::Collider& other) {
  if (other.object().tag != "Player") return;
  if (corotineAnimTrigger) stopRoutine(corotineAnimTrigger);
  corotineAnimTrigger = startRoutine(wfsAnimTriggerOut());
}

cb::Routine TollPlazaController::wfsAnimTriggerOut() {
  co_await cb::waitSeconds(kCloseDelay);
  fire("close");
  isTriggerEnabled = true;
}

void TollPlazaController::describe(cb::Fields& f) {
  f.field("anim", anim);
  f.field("gmController", gmController);
  f.field("isTriggerEnabled", isTriggerEnabled);
}

void TollPlazaController::operations(cb::Operations& ops) {
  ops.add("wfsAnimTriggerOut", &TollPlazaController::wfsAnimTriggerOut);
}

}  // namespace game
