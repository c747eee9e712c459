// citybus: parses the flags, sets up the run, loads the first scene and runs the loop (or the
// automation driver).

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>

#include "app/autoplay.hpp"
#include "app/driver.hpp"
#include "app/driver_input_commands.hpp"
#include "app/options.hpp"
#include "app/runtime.hpp"
#include "engine/core/core.hpp"
#include "engine/platform/sdl/sdl_platform.hpp"
#include "engine/store/data_dir.hpp"
#include "game/play/message_system.hpp"

namespace {

volatile std::sig_atomic_t gStopSignal = 0;
int gEndOfInput = -1;

// SIGTERM and SIGINT end the game the way quitting does, so what is saved on quit is saved. A
// second one while that runs ends the process at once.
extern "C" void onStopSignal(int sig) {
  if (gStopSignal != 0) {
    std::signal(sig, SIG_DFL);
    std::raise(sig);
    return;
  }
  gStopSignal = sig;
  // The driver may be waiting for a line: from here on its input ends.
  if (gEndOfInput >= 0) dup2(gEndOfInput, STDIN_FILENO);
}

void installSignalHandlers() {
  // A write past a file-size limit then fails with EFBIG, which the store reports, instead of
  // killing the game.
  std::signal(SIGXFSZ, SIG_IGN);
  gEndOfInput = open("/dev/null", O_RDONLY | O_CLOEXEC);
  struct sigaction action {};
  action.sa_handler = onStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a read the signal interrupts returns
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

bool stopSignalled(cb::Engine& engine) {
  if (gStopSignal != 0 && !engine.quitRequested()) engine.quit();
  return gStopSignal != 0;
}

// The app going to the background may be the last the game hears before the system ends it:
// everything saved on quit is saved now, and the game goes on.
void saveAsOnQuit(cb::Engine& engine) {
  std::vector<cb::Ref<cb::Behaviour>> all;
  engine.forEachObject([&](cb::SceneObject& o) {
    for (auto& b : o.behaviours()) all.emplace_back(b.get());
  });
  for (auto& r : all)
    if (auto* b = r.get()) b->onApplicationQuit();
}

// The player hears when progress stops reaching the disk (a full disk, a file that refuses
// writes), on the gameplay scene's popup where there is one; the log says it everywhere.
void tellThePlayerWhenSavingStops(cb::SettingsStore& store, cb::Engine& engine) {
  store.setOnSavedChanged([&engine](bool saved) {
    if (saved) return;
    game::MessageSystem* popup = nullptr;
    engine.forEachObject([&](cb::SceneObject& o) {
      for (auto& b : o.behaviours())
        if (!popup) popup = dynamic_cast<game::MessageSystem*>(b.get());
    });
    if (popup) popup->showMessage("Progress cannot be saved right now");
  });
}

int runGame(const app::Options& opt);

}  // namespace

int main(int argc, char** argv) {
  auto parsed = app::parseOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "citybus: %s\n%s", parsed.error.c_str(), app::usage().c_str());
    return 2;
  }
  const app::Options& opt = parsed.options;
  if (opt.version) {
    std::fputs(app::versionLine().c_str(), stdout);
    return 0;
  }
  if (opt.help) {
    std::fputs(app::usage().c_str(), stdout);
    return 0;
  }
  installSignalHandlers();
  int code = runGame(opt);
  if (int sig = gStopSignal; sig != 0) {
    // Saved and shut down: now end as the signal asked, so the parent sees why.
    std::signal(sig, SIG_DFL);
    std::raise(sig);
  }
  return code;
}

namespace {

int runGame(const app::Options& opt) {
  std::filesystem::path dataDir =
      opt.dataDir.empty() ? cb::defaultDataDir() : std::filesystem::path(opt.dataDir);
  app::Runtime run(opt, dataDir);
  cb::Engine& engine = run.engine();
  if (run.store().lockedElsewhere() && !opt.headless) {
    std::fprintf(stderr, "citybus: another copy of the game is using %s; close it first\n",
                 dataDir.c_str());
    return 1;
  }
  tellThePlayerWhenSavingStops(run.store(), engine);
  auto* sdl = dynamic_cast<cb::SdlPlatform*>(&run.platform());
  if (sdl) sdl->onWillEnterBackground = [&engine] { saveAsOnQuit(engine); };
  // Both let go of the engine before the run ends: the scenes unloading with it may still write.
  struct Forget {
    cb::SettingsStore& store;
    cb::SdlPlatform* sdl;
    ~Forget() {
      store.setOnSavedChanged(nullptr);
      if (sdl) sdl->onWillEnterBackground = nullptr;
    }
  } forget{run.store(), sdl};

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
    driver.frameHook = [&run, &engine] {
      if (!stopSignalled(engine)) run.frame();
    };
    app::addInputCommands(driver, run.ui());
    app::addAutopilotCommand(driver, engine);
    driver.addCommand("screenshot", [&run](const nlohmann::json& req, nlohmann::json& reply) {
      if (!req.contains("file") || !req["file"].is_string())
        throw app::DriverError{"missing \"file\""};
      if (!run.renderer())
        throw app::DriverError{"nothing is drawn: start with --offscreen or without --headless"};
      std::string file = req["file"].get<std::string>();
      if (!run.renderer()->screenshot(file))
        throw app::DriverError{"could not write '" + file + "'"};
      reply["file"] = file;
    });
    driver.run(std::cin, std::cout);
    return 0;
  }
  // Without a window to close and without --frames, ten seconds of game time.
  long frames = opt.frames.value_or(run.showsWindow() ? -1 : 600);
  for (long i = 0; frames < 0 || i < frames; ++i)
    if (stopSignalled(engine) || !run.frame()) break;
  if (!opt.screenshot.empty()) {
    if (!run.renderer()) {
      std::fprintf(stderr, "citybus: no screenshot: nothing could be drawn (see the log)\n");
      return 1;
    }
    if (!run.renderer()->screenshot(opt.screenshot)) {
      std::fprintf(stderr, "citybus: could not write the screenshot to '%s'\n",
                   opt.screenshot.c_str());
      return 1;
    }
    cb::logInfo("screenshot written to " + opt.screenshot);
  }
  cb::logInfo("stopped after " + std::to_string(engine.time().frameCount) + " frames in scene '" +
              (engine.activeScene() ? engine.activeScene()->name() : std::string()) + "'");
  return 0;
}

}  // namespace
