#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "app/autoplay.hpp"
#include "app/driver.hpp"
#include "app/runtime.hpp"
#include "engine/core/core.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/rigid_body.hpp"
#include "game/level/level_positions.hpp"
#include "game/level/parking_controller.hpp"
#include "game/level/pathway.hpp"
#include "game/play/game_play_controller.hpp"
#include "game/services/ads_manager.hpp"
#include "game/state/game_manager.hpp"
#include "game/state/sound_manager.hpp"

namespace {

using nlohmann::json;

// FNV-1a over the bytes of what is folded in.
struct Digest {
  std::uint64_t h = 14695981039346656037ull;
  void bytes(const void* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      h ^= static_cast<const unsigned char*>(p)[i];
      h *= 1099511628211ull;
    }
  }
  template <class T>
  void add(const T& v) {
    bytes(&v, sizeof v);
  }
  void add(const std::string& s) { bytes(s.data(), s.size()); }
};

// Every object's world pose and every rigid body's motion, in scene order, bit for bit.
std::uint64_t stateHash(const cb::Engine& engine) {
  Digest d;
  int objects = 0;
  engine.forEachObject([&](cb::SceneObject& o) {
    ++objects;
    d.add(o.name);
    d.add(o.activeSelf());
    d.add(o.position());
    d.add(o.rotation());
    if (auto* body = o.get<cb::RigidBody>()) {
      d.add(body->position());
      d.add(body->velocity());
      d.add(body->angularVelocity());
    }
  });
  d.add(objects);
  return d.h;
}

struct Session {
  std::uint64_t loaded = 0;  // the state once the level has loaded: the city, its traffic
  std::uint64_t played = 0;  // the state after every second of play, folded together
  std::string phase;         // of the trip at the end
  glm::vec3 bus{0.0f};       // where the autopilot's bus stands at the end
};

// What one run leaves behind in the process that a real start would not have: the game state
// made on first use and the static values the game keeps. Its singletons (sound manager, ads
// facade, gameplay controller, level loader, arrow path) are weak references that went stale
// with the run's objects, which `play` checks.
void freshProcessState() {
  cb::Input::get().reset();
  game::GameManager::resetForTests();
  game::CarSelection::ID = 0;
  game::AdsManager::RewardType = 0;
  game::LevelPositions::PassengerCount = 0;
  game::LevelPositions::data = {};
}

// A driver session as a QA engineer would run it: the menu, a level, the trip autopilot for
// `seconds` of game time. Each session has a runtime and a data folder of its own (so each builds
// the navmesh itself); the random source is seeded by the runtime.
Session play(std::uint64_t seed, int level, double seconds) {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("determinism-" + std::to_string(::getpid()) + "-" + std::to_string(seed));
  std::filesystem::remove_all(dir);
  freshProcessState();
  app::Options options;
  options.headless = true;
  options.seed = seed;
  Session out;
  {
    app::Runtime run(options, dir);
    app::Driver driver(run.engine(), run.frameTime(), &run.store());
    long frames = 0;
    Digest folded;
    driver.frameHook = [&] {
      run.frame();
      if (++frames % 60 == 0) folded.add(stateHash(run.engine()));
    };
    app::addAutopilotCommand(driver, run.engine());
    auto ask = [&](const json& req) {
      json reply = json::parse(driver.handle(req.dump()));
      EXPECT_EQ(reply["ok"], true) << req.dump() << " -> " << reply.dump();
      return reply;
    };
    ask({{"cmd", "store.set"}, {"key", "selectedLevel"}, {"type", "int"}, {"value", level}});
    ask({{"cmd", "load"}, {"scene", "MainMenu"}});
    ask({{"cmd", "frames"}, {"n", 3}});
    ask({{"cmd", "load"}, {"scene", "GamePlay"}});
    out.loaded = stateHash(run.engine());
    ask({{"cmd", "autopilot"}, {"target", "trip"}});
    ask({{"cmd", "advance"}, {"seconds", seconds}});
    folded.add(stateHash(run.engine()));
    out.played = folded.h;
    out.phase = ask({{"cmd", "get"}, {"target", "#TripAutoplay"}, {"field", "phase"}})["value"];
    const json bus =
        ask({{"cmd", "get"}, {"target", "#Autopilot"}, {"field", "vehicle"}})["value"]["path"];
    const json at = ask({{"cmd", "find"}, {"target", bus}})["position"];
    out.bus = {at[0].get<float>(), at[1].get<float>(), at[2].get<float>()};
  }
  // Nothing of the run lives on through the static singletons.
  EXPECT_EQ(game::SoundManager::instance.get(), nullptr);
  EXPECT_EQ(game::AdsManager::instance.get(), nullptr);
  EXPECT_EQ(game::GamePlayController::gm.get(), nullptr);
  EXPECT_EQ(game::LevelPositions::This.get(), nullptr);
  EXPECT_EQ(game::Pathway::This.get(), nullptr);
  EXPECT_EQ(game::ParkingController::servicing.get(), nullptr);
  std::filesystem::remove_all(dir);
  return out;
}

TEST(Determinism, TheSameSeedAndRequestsPlayTheSameMinuteTwice) {
  const Session first = play(1, 3, 60);
  const Session second = play(1, 3, 60);
  EXPECT_EQ(first.loaded, second.loaded);
  EXPECT_EQ(first.played, second.played);
  EXPECT_EQ(first.phase, second.phase);
  EXPECT_EQ(first.bus, second.bus);
  // The minute is one of driving: the bus got somewhere.
  EXPECT_NE(first.phase, "starting");
}

TEST(Determinism, AnotherSeedMakesAnotherCityAndTraffic) {
  const Session one = play(1, 3, 2);
  const Session two = play(2, 3, 2);
  EXPECT_NE(one.loaded, two.loaded);
  EXPECT_NE(one.played, two.played);
}

}  // namespace
