#pragma once
// Small switches the level's behaviours throw on objects they may not have been given: a
// missing object or audio system is skipped.

#include "engine/audio/audio_system.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/scene_object.hpp"

namespace game {

inline void setShown(const cb::Ref<cb::SceneObject>& o, bool shown) {
  if (auto* p = o.get()) p->setActive(shown);
}

inline bool shown(const cb::Ref<cb::SceneObject>& o) { return o && o->activeInHierarchy(); }

// The global audio pause.
inline void setAudioPaused(bool paused) {
  if (auto* audio = cb::AudioSystem::current()) audio->setPaused(paused);
}

}  // namespace game
