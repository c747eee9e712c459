// citybus: parses the flags, picks the platform backend, loads the first scene and runs the loop
// (or the automation driver).

#include <cstdio>
#include <iostream>
#include <memory>

#include "app/driver.hpp"
#include "app/options.hpp"
#include "engine/core/core.hpp"
#include "engine/input/input_system.hpp"
#include "engine/platform/headless/headless_platform.hpp"
#include "engine/store/data_dir.hpp"
#include "engine/store/settings_store.hpp"
#include "game/scenes/scenes.hpp"
#include "game/state/game_manager.hpp"

int main(int argc, char** argv) {
  auto parsed = app::parseOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "citybus: %s\n%s", parsed.error.c_str(), app::usage().c_str());
    return 2;
  }
  const app::Options& opt = parsed.options;
  if (opt.help) {
    std::fputs(app::usage().c_str(), stdout);
    return 0;
  }

  cb::Random::get().seed(opt.seed);
  if (opt.memoryMb) game::GameManager::setDeviceMemoryMb(*opt.memoryMb);

  std::filesystem::path dataDir = opt.dataDir.empty() ? cb::defaultDataDir() : std::filesystem::path(opt.dataDir);
  auto store = cb::SettingsStore::open(cb::settingsFileIn(dataDir));
  cb::SettingsStore::setCurrent(store.get());

  cb::Engine engine;
  cb::InputSystem inputSystem;
  engine.addSystem(&inputSystem);
  game::registerScenes(engine);
  game::registerStatics();

  std::unique_ptr<cb::Platform> platform = std::make_unique<cb::HeadlessPlatform>();
  if (!opt.headless)
    cb::logInfo("the window backend is not built yet: running headless");

  std::string first = opt.scene.empty() ? engine.sceneNames().front() : opt.scene;
  if (!engine.hasScene(first)) {
    std::fprintf(stderr, "citybus: no scene '%s'\n", first.c_str());
    return 2;
  }
  engine.loadSceneNow(first);

  if (opt.drive) {
    app::Driver driver(engine, platform->frameTime(), store.get());
    driver.run(std::cin, std::cout);
  } else {
    // Headless without --frames plays ten seconds of game time.
    long frames = opt.frames.value_or(opt.headless || !platform->hasWindow() ? 600 : -1);
    for (long i = 0; frames < 0 || i < frames; ++i) {
      if (!platform->pumpEvents()) break;
      engine.runFrame(platform->frameTime());
      platform->present();
      if (engine.quitRequested()) break;
    }
    cb::logInfo("stopped after " + std::to_string(engine.time().frameCount) + " frames in scene '" +
                (engine.activeScene() ? engine.activeScene()->name() : std::string()) + "'");
  }
  if (!engine.quitRequested()) engine.quit();
  cb::SettingsStore::setCurrent(nullptr);
  return 0;
}
