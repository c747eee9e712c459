// citybus: parses the flags, sets up the run, loads the first scene and runs the loop (or the
// automation driver).

#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>

#include "app/autoplay.hpp"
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

  // Said before the scene loads, so it is the first thing a player without a display reads.
  if (!opt.headless && !opt.drive && !opt.autoplay && !run.showsWindow())
    cb::logWarning("no display to open a window on: playing ten seconds headless (use --frames N)");

  std::string first = opt.scene.empty() ? engine.sceneNames().front() : opt.scene;
  if (!engine.hasScene(first)) {
    std::fprintf(stderr, "citybus: no scene '%s'\n", first.c_str());
    return 2;
  }
  engine.loadSceneNow(first);
  if (opt.autoplay) return app::runAutoplay(run, opt);

  if (opt.drive) {
    app::Driver driver(engine, run.frameTime(), &run.store());
    driver.frameHook = [&run] { run.frame(); };
    app::addInputCommands(driver, run.ui());
    app::addAutopilotCommand(driver, engine);
    driver.addCommand("screenshot", [&run](const nlohmann::json& req, nlohmann::json& reply) {
      if (!req.contains("file") || !req["file"].is_string()) throw app::DriverError{"missing \"file\""};
      if (!run.renderer()) throw app::DriverError{"nothing is drawn: start with --offscreen or without --headless"};
      std::string file = req["file"].get<std::string>();
      if (!run.renderer()->screenshot(file)) throw app::DriverError{"could not write '" + file + "'"};
      reply["file"] = file;
    });
    driver.run(std::cin, std::cout);
    return 0;
  }
  // Without a window to close and without --frames, ten seconds of game time.
  long frames = opt.frames.value_or(run.showsWindow() ? -1 : 600);
  for (long i = 0; frames < 0 || i < frames; ++i)
    if (!run.frame()) break;
  if (!opt.screenshot.empty()) {
    if (!run.renderer()) {
      std::fprintf(stderr, "citybus: no screenshot: nothing could be drawn (see the log)\n");
      return 1;
    }
    if (!run.renderer()->screenshot(opt.screenshot)) {
      std::fprintf(stderr, "citybus: could not write the screenshot to '%s'\n", opt.screenshot.c_str());
      return 1;
    }
    cb::logInfo("screenshot written to " + opt.screenshot);
  }
  cb::logInfo("stopped after " + std::to_string(engine.time().frameCount) + " frames in scene '" +
              (engine.activeScene() ? engine.activeScene()->name() : std::string()) + "'");
  return 0;
}
