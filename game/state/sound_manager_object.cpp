/*
 * Builds the sound player's object tree: four child sources under one root, then a SoundManager on
 * that root with its lists and source fields filled in. The recipes have to be registered first,
 * because both list helpers look names up in the sound bank. Effects are kept as clips, the music
 * only as names. Without an audio system the tree is still built, with empty lists.
 */
#include "game/state/sound_manager_object.hpp"

#include <initializer_list>
#include <string_view>

#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "game/state/sound_manager.hpp"
#include "game/state/sound_names.hpp"
#include "game/state/sound_recipes.hpp"

namespace game {

namespace {

// Keeps the given order but skips a name that yields no clip, so the result can be shorter than
// the list and positions may shift.
std::vector<cb::AudioClipPtr> clips(std::initializer_list<std::string_view> names) {
  std::vector<cb::AudioClipPtr> out;
  auto* audio = cb::AudioSystem::current();
  if (!audio) return out;
  for (auto name : names)
    if (auto clip = audio->bank().clip(name)) out.push_back(std::move(clip));
  return out;
}

// The music by name, as far as the bank has it.
std::vector<std::string> names(std::initializer_list<std::string_view> names) {
  std::vector<std::string> out;
  auto* audio = cb::AudioSystem::current();
  if (!audio) return out;
  for (auto name : names)
    if (audio->bank().has(name)) out.emplace_back(name);
  return out;
}

cb::AudioSource* addSource(cb::Scene& scene, cb::SceneObject& parent, std::string name) {
  auto* source = scene.create(std::move(name), &parent).add<cb::AudioSource>();
  // Cleared so that the source does not start by itself when the scene comes up.
  source->playOnAwake = false;
  return source;
}

}  // namespace

cb::SceneObject& makeSoundManager(cb::Scene& scene, std::string name) {
  // Lives until the return, so the whole tree and the last field set below fall inside one
  // construction scope.
  cb::Engine::ConstructionScope building(scene.engine());
  if (auto* audio = cb::AudioSystem::current()) {
    registerSounds(audio->bank());
    // The four loops made side by side rather than one after another, into the cache that they
    // are read from when they play (nothing is done where the files are there already).
    namespace s = sounds;
    audio->bank().make({s::kMusicMenu, s::kMusicCruise, s::kMusicRush, s::kMusicNight});
  } else cb::logWarning("SoundManager: no audio system, its clip lists stay empty");
  cb::SceneObject& root = scene.create(std::move(name));
  auto* click = addSource(scene, root, "ButtonClickSource");
  auto* whoosh = addSource(scene, root, "WhoosSource");
  auto* slide = addSource(scene, root, "WhoosSlideSource");
  auto* music = addSource(scene, root, "MusicSource");

  auto* sm = root.add<SoundManager>();
  namespace s = sounds;
  sm->buttonClickSounds = clips({s::kClick, s::kClickSoft});
  sm->whoosSounds = clips({s::kWhoosh, s::kWhooshSoft});
  sm->whoosSlidSound = clips({s::kSlideWhoosh});
  sm->mainMenuBGClips = names({s::kMusicMenu});
  // Listing a loop asks only whether the bank has it; no clip is requested here.
  sm->gamePlayBGClips = names({s::kMusicCruise, s::kMusicRush, s::kMusicNight});
  sm->buttonClickSource = click;
  sm->whoosSource = whoosh;
  sm->whoosSlideSource = slide;
  sm->mainMenuGamePlayBGSource = music;
  return root;
}

}  // namespace game
