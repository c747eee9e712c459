#pragma once
// What the benchmarks that play a level's rider trip share: their "--name value" arguments, and
// the way into the trip from a fresh start through the main menu, as a player reaches it, with
// the autopilot at the wheel.

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "app/runtime.hpp"
#include "engine/core/core.hpp"
#include "engine/input/input.hpp"
#include "game/level/trip_autoplay.hpp"
#include "game/state/game_manager.hpp"
#include "game/state/settings_keys.hpp"

namespace bench {

struct Flag {
  const char* name;  // with its dashes: "--level"
  long* value;
};

// Reads "--name value" pairs into the flags named; other arguments are passed over.
inline void readFlags(int argc, char** argv, std::initializer_list<Flag> flags) {
  for (int i = 1; i + 1 < argc; ++i)
    for (const Flag& f : flags)
      if (!std::strcmp(argv[i], f.name)) {
        *f.value = std::atol(argv[++i]);
        break;
      }
}

// Loads the main menu, lets it settle for a few frames, then the level; the autopilot drives it.
// Null when the gameplay scene did not load.
inline cb::Ref<game::TripAutoplay> startTrip(app::Runtime& run, int level) {
  cb::Input::get().reset();
  run.store().setInt(game::keys::SelectedLevel, level);
  game::GameManager::Instance()->selectedLevel = level;
  run.engine().loadSceneNow("MainMenu");
  for (int i = 0; i < 3; ++i) run.frame();
  if (!run.engine().loadSceneNow("GamePlay")) return {};
  return game::TripAutoplay::attach(run.engine());
}

}  // namespace bench
