#pragma once
// Scene wiring: a button's click calls a named operation of a behaviour, as a persistent listener
// (copies of the scene keep it). A missing button is skipped.

#include <utility>

#include "engine/core/operations.hpp"
#include "engine/ui/button.hpp"

namespace game {

inline void wire(const cb::Ref<cb::ui::Button>& button, cb::Behaviour* target, const char* op,
                 cb::OpArg arg = {}) {
  if (auto* b = button.get()) b->onClick.addPersistent(target, op, std::move(arg));
}

}  // namespace game
