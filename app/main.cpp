// citybus: parses the flags, sets up the run, loads the first scene and runs the loop (or the
// automation driver).

#include <cstdio>
#include <iostream>

#include "app/driver.hpp"
#include "app/driver_input_commands.hpp"
#include "app/options.hpp"
#include "app/runtime.hpp"
#include "engine/core/core.hpp"
#include "engine/store/data_dir.hpp"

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

  std::filesystem::path dataDir = opt.dataDir.empty() ? cb::defaultDataDir() : std::filesystem::path(opt.dataDir);
  app::Runtime run(opt, dataDir);
  cb::Engine& engine = run.engine();

  std::string first = opt.scene.empty() ? engine.sceneNames().front() : opt.scene;
  if (!engine.hasScene(first)) {
    std::fprintf(stderr, "citybus: no scene '%s'\n", first.c_str());
    return 2;
  }
  engine.loadSceneNow(first);

  if (opt.drive) {
    app::Driver driver(engine, run.platform().frameTime(), &run.store());
    driver.frameHook = [&run] { run.frame(); };
    app::addInputCommands(driver, run.ui());
    driver.run(std::cin, std::cout);
    return 0;
  }
  // Without a window and without --frames, ten seconds of game time.
  long frames = opt.frames.value_or(run.platform().hasWindow() ? -1 : 600);
  for (long i = 0; frames < 0 || i < frames; ++i)
    if (!run.frame()) break;
  cb::logInfo("stopped after " + std::to_string(engine.time().frameCount) + " frames in scene '" +
              (engine.activeScene() ? engine.activeScene()->name() : std::string()) + "'");
  return 0;
}
