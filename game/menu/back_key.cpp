/*
 * Turns a press of the back key into one named operation on the target behaviour. Each frame
 * update looks for the press, asks pressOperation which name applies now, and calls it unless the
 * name is empty or the target is gone.
 */
#include "game/menu/back_key.hpp"

#include "engine/core/engine.hpp"
#include "engine/input/input.hpp"

namespace game {

std::string BackKey::pressOperation() const {
  for (const auto& blocker : blockedWhileShown)
    if (auto* o = blocker.get(); o && o->activeInHierarchy()) return {};
  auto* panel = whileShown.get();
  // This comes before the time scale test, so resuming still works from a pause panel that has
  // slowed time.
  if (panel && panel->activeInHierarchy() && !opWhileShown.empty()) return opWhileShown;
  if (engine().timeScale() < minTimeScale) return {};
  return op;
}

void BackKey::update() {
  if (!cb::Input::get().keyDown("back")) return;
  auto* behaviour = target.get();
  if (!behaviour) return;
  std::string name = pressOperation();
  if (!name.empty()) cb::callOperation(*behaviour, name);
}

void BackKey::describe(cb::Fields& f) {
  f.field("target", target);
  f.field("op", op);
  f.field("whileShown", whileShown);
  f.field("opWhileShown", opWhileShown);
  f.field("blockedWhileShown", blockedWhileShown);
  f.field("minTimeScale", minTimeScale);
}

BackKey& addBackKey(cb::SceneObject& on, cb::Behaviour& target, std::string op) {
  auto* key = on.add<BackKey>();
  key->target = &target;
  key->op = std::move(op);
  return *key;
}

BackKey& addPauseBackKey(cb::SceneObject& on, cb::Behaviour& controller, cb::SceneObject* pausePnl,
                         cb::SceneObject* loadingPnl) {
  BackKey& key = addBackKey(on, controller, "pauseBtnClick");
  key.whileShown = pausePnl;
  key.opWhileShown = "resumeBtnClick";
  if (loadingPnl) key.blockedWhileShown.push_back(loadingPnl);
  // At scale 1 the press pauses; at 0.001, below 1, it is ignored.
  key.minTimeScale = 1;
  return key;
}

}  // namespace game
