/*
 * Plays a trip without a player, either as a whole run from the command line or through one driver
 * command. Both routes attach a TripAutoplay to the loaded scene, and frames then carry it
 * forward: runAutoplay pumps them itself until the trip reports done, while the command returns at
 * once and leaves the frames to later requests. The command's other targets steer the bus directly
 * through its Autopilot.
 */
#include "app/autoplay.hpp"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/store/settings_store.hpp"
#include "game/level/level_positions.hpp"
#include "game/level/trip_autoplay.hpp"
#include "game/state/game_manager.hpp"
#include "game/state/settings_keys.hpp"
#include "packages/autopilot/autopilot.hpp"
#include "packages/vehicle/vehicle_controller.hpp"

namespace app {

namespace {

// Reuses the Autopilot already on the player's bus, so repeated commands steer the same one. The
// lanes are set up just once, when the component is first added.
cb::Autopilot* busPilot(cb::Engine& engine) {
  auto* levels = engine.findObjectOfType<game::LevelPositions>();
  cb::SceneObject* bus = levels ? levels->CurrentPlayer.get() : nullptr;
  if (!bus) throw DriverError{"this scene has no bus in play"};
  if (auto* p = bus->get<cb::Autopilot>()) return p;
  auto* p = bus->add<cb::Autopilot>();
  game::useTrafficLanes(*p, engine);
  return p;
}

}  // namespace

int runAutoplay(Runtime& run, const Options& options) {
  cb::Engine& engine = run.engine();
  // The level goes into both the stored setting and the live GameManager, and both must be in
  // place before the gameplay scene loads.
  run.store().setInt(game::keys::SelectedLevel, options.level);
  game::GameManager::Instance()->selectedLevel = options.level;
  // The menu's frames start the sound player, the ad facade and analytics, as in play.
  for (int i = 0; i < 3; ++i) run.frame();
  if (!engine.loadSceneNow("GamePlay")) {
    std::fprintf(stderr, "citybus: the gameplay scene did not load\n");
    return 2;
  }
  game::TripAutoplay* play = game::TripAutoplay::attach(engine);
  if (!play) return 2;
  // Held through a Ref because a frame may destroy the component; the loop and the check after it
  // both test for that.
  cb::Ref<game::TripAutoplay> watch = play;
  while (watch && !watch->done())
    if (!run.frame()) break;
  if (!watch || !watch->done()) {
    std::fprintf(stdout, "level %d: stopped before the end\n", options.level);
    return 1;
  }
  std::fprintf(stdout, "%s\n", watch->summary().c_str());
  std::fflush(stdout);
  return watch->succeeded() ? 0 : 1;
}

void addAutopilotCommand(Driver& driver, cb::Engine& engine) {
  driver.addCommand(
      "autopilot", [&driver, &engine](const nlohmann::json& req, nlohmann::json& reply) {
        if (!req.contains("target") || !req["target"].is_string())
          throw DriverError{"missing \"target\""};
        const std::string target = req["target"];
        if (target == "trip") {
          auto* play = game::TripAutoplay::attach(engine);
          if (!play) throw DriverError{"this scene has no rider trip"};
          reply["playing"] = "trip";
          return;
        }
        // From here on a bus is required, even for "stop"; "trip" has returned already.
        cb::Autopilot* pilot = busPilot(engine);
        if (target == "stop") {
          pilot->stop();
          reply["state"] = cb::autopilotStateName(pilot->state());
          return;
        }
        Target t = driver.resolve(target);
        if (!t.error.empty()) throw DriverError{t.error};
        // An "@Name" target resolves without error but has neither object nor behaviour, so it is
        // refused just below.
        cb::SceneObject* o = t.object ? t.object : (t.behaviour ? &t.behaviour->object() : nullptr);
        if (!o) throw DriverError{"'" + target + "' is not an object in the scene"};
        if (cb::SceneObject* spot = game::parkingSpotAt(*o)) {
          pilot->parkAt(spot->position(), spot->eulerAngles().y);
          reply["parking"] = spot->path();
        } else {
          pilot->driveTo(o->position());
          reply["driving"] = o->path();
        }
        reply["state"] = cb::autopilotStateName(pilot->state());
      });
}

}  // namespace app
