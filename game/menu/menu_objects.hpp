#pragma once
// Showing and hiding the menu's objects through references that may be unset: an unset one is
// skipped, as every menu step goes on without the pieces a scene leaves out.

#include "engine/core/handle.hpp"
#include "engine/core/scene_object.hpp"

namespace game::menu {

inline void show(const cb::Ref<cb::SceneObject>& o, bool shown) {
  if (auto* p = o.get()) p->setActive(shown);
}

// Its own flag: a panel counts as shown even while its parent hides it.
inline bool shown(const cb::Ref<cb::SceneObject>& o) {
  auto* p = o.get();
  return p && p->activeSelf();
}

}  // namespace game::menu
