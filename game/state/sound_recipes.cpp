#include "game/state/sound_recipes.hpp"

#include "engine/audio/sound_bank.hpp"
#include "engine/store/settings_store.hpp"
#include "game/state/sound_names.hpp"

namespace game {

namespace {

// The music loops take most of start-up to synthesize, so they are kept on disk. The key names
// everything a loop is made from (its song's tempo, bars, seed and mix, and the revision of the
// instruments and of the song's notes): change a loop, an instrument or the synthesizer and
// bump its revision, and the old file is never read again. The short effects are made each run.
std::string_view cacheKeyOf(std::string_view name) {
  using namespace sounds;
  if (name == kMusicMenu)
    return "song bpm=80 bars=4 seed=6d656e75 mix=0.45/0.85/0.3 notes=r1 instruments=r1";
  if (name == kMusicCruise)
    return "song bpm=100 bars=4 seed=63727569 mix=0.3/0.75/0.12 notes=r1 instruments=r1";
  if (name == kMusicRush)
    return "song bpm=120 bars=8 seed=72757368 mix=0.22/0.7/0.08 notes=r1 instruments=r1";
  if (name == kMusicNight)
    return "song bpm=90 bars=4 seed=6e696768 mix=0.42/0.85/0.2 notes=r1 instruments=r1";
  return {};
}

}  // namespace

void registerSounds(cb::SoundBank& bank) {
  using namespace sounds;
  const std::pair<std::string_view, cb::AudioClipPtr (*)()> all[] = {
      {kClick, recipes::click},
      {kClickSoft, recipes::clickSoft},
      {kTick, recipes::tick},
      {kWhoosh, recipes::whoosh},
      {kWhooshSoft, recipes::whooshSoft},
      {kSlideWhoosh, recipes::slideWhoosh},
      {kCash, recipes::cash},
      {kSuccess, recipes::success},
      {kFail, recipes::fail},
      {kBusEngine, recipes::busEngine},
      {kDoorOpen, recipes::doorOpen},
      {kDoorClose, recipes::doorClose},
      {kStop, recipes::stopBrake},
      {kHorn, recipes::horn},
      {kRain, recipes::rain},
      {kMusicMenu, recipes::musicMenu},
      {kMusicCruise, recipes::musicCruise},
      {kMusicRush, recipes::musicRush},
      {kMusicNight, recipes::musicNight},
  };
  for (auto& [name, fn] : all)
    if (!bank.has(name)) bank.addRecipe(std::string(name), fn, std::string(cacheKeyOf(name)));
  // The cache sits beside the settings, in the run's data directory.
  if (!bank.cache())
    if (auto* store = cb::SettingsStore::current())
      bank.setCache(cb::ClipCache(store->file().parent_path() / "soundcache"));
}

}  // namespace game
