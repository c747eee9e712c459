#include "app/runtime.hpp"

#include <cstdlib>

#include "engine/core/core.hpp"
#include "engine/device/device.hpp"
#include "engine/platform/headless/headless_platform.hpp"
#include "engine/platform/sdl/sdl_platform.hpp"
#include "engine/store/data_dir.hpp"
#include "game/scenes/promo/promo_config.hpp"
#include "game/scenes/scenes.hpp"
#include "game/state/sound_recipes.hpp"

namespace app {

namespace {
constexpr double kHeadlessFrameTime = 1.0 / 60;
constexpr double kWindowLoadBudget = 1.0 / 60;
}

void Runtime::openPlatform(const Options& options) {
  bool draw = !options.headless || options.offscreen || !options.screenshot.empty();
  if (draw) {
    cb::SdlPlatformOptions sdl;
    sdl.fullscreen = options.fullscreen;
    sdl.size = {options.width, options.height};
    sdl.offscreen = options.headless || options.offscreen;
    std::string why;
    auto window = cb::SdlPlatform::create(sdl, &why);
    if (!window && !sdl.offscreen) {
      // No display here: draw offscreen so screenshots still work.
      cb::logWarning("no window (" + why + "); drawing offscreen");
      sdl.offscreen = true;
      window = cb::SdlPlatform::create(sdl, &why);
    }
    if (window) {
      renderer_ = cb::Renderer::create(*window, {}, &why);
      if (renderer_) {
        // SDL falls back to its offscreen driver by itself where there is no display.
        showsWindow_ = !sdl.offscreen && window->videoDriver() != "offscreen" &&
                       window->videoDriver() != "dummy";
        platform_ = std::move(window);
        // A window nobody takes pictures of gets its frames drawn straight in, with no copy.
        if (showsWindow_ && options.screenshot.empty() && !options.drive)
          renderer_->setFrameKept(false);
      } else {
        cb::logWarning("no renderer (" + why + "); running headless");
      }
    } else {
      cb::logWarning("no window and no offscreen context (" + why + "); running headless");
    }
  }
  if (!platform_) platform_ = std::make_unique<cb::HeadlessPlatform>(kHeadlessFrameTime);
  // Headless runs are reproducible: fixed frames and no waiting, even when drawing offscreen.
  if (!showsWindow_) {
    fixedFrameTime_ = kHeadlessFrameTime;
    platform_->setTargetFrameRate(0);
  }
}

Runtime::Runtime(const Options& options, const std::filesystem::path& dataDir) {
  cb::Log::get().setEchoLevel(options.verbose ? cb::LogLevel::Debug : cb::LogLevel::Info);
  cb::Random::get().seed(options.seed);
  if (options.memoryMb) cb::Device::get().setMemoryOverrideMb(*options.memoryMb);
  store_ = cb::SettingsStore::open(cb::settingsFileIn(dataDir));
  cb::SettingsStore::setCurrent(store_.get());

  openPlatform(options);
  cb::Device::get().attachPlatform(platform_.get());

  nav_ = std::make_unique<cb::NavSystem>(dataDir / "navcache");
  // Sound goes to a device only beside a window a player sees. Without one nothing opens the sound
  // card (and its library prints no card errors; an offscreen SDL platform is held to its dummy
  // audio driver), and the mixer follows game time, frame by frame, as reproducible runs need.
  std::unique_ptr<cb::AudioOutput> sound;
  if (showsWindow_ && !options.headless) {
    std::string why;
    sound = platform_->openAudio(&why);
    if (!sound) cb::logWarning("audio: " + why + "; sound runs without a device");
  } else {
    cb::logInfo(
        "audio: no window on screen, so no sound device (SDL's dummy audio; voices follow game "
        "time)");
  }
  audio_ = std::make_unique<cb::AudioSystem>(std::move(sound));
  game::registerSounds(audio_->bank());
  services_ = std::make_unique<game::GameServices>(dataDir);
  // The promotion address of the flag may be a local test server (loopback http).
  game::setPromoBaseUrl(options.promoUrl);
  cb::WebClientConfig web;
  web.cacheFolder = dataDir / "webcache";
  web.rules.allowLoopbackHttp = cb::isLoopbackHttpUrl(options.promoUrl);
  web_ = std::make_unique<cb::WebClient>(std::move(web));
  cb::WebClient::setCurrent(web_.get());
  engine_ = std::make_unique<cb::Engine>();
  // Frame order of the systems: input, then the UI that reads this frame's touches, then the
  // rest; the renderer goes last so it draws the UI's list of this frame.
  engine_->addSystem(&input_);
  engine_->addSystem(web_.get());  // downloads finished since the last frame are handed over first
  ui_ = std::make_unique<cb::ui::UiSystem>(*engine_);
  engine_->addSystem(ui_.get());
  ui_->setScreenSize(platform_->screenSize());
  ui_->onTextInputRequest = [this](bool active, cb::ui::Rect) {
    if (active) platform_->startTextInput();
    else platform_->stopTextInput();
  };
  physics_ = std::make_unique<cb::PhysicsSystem>(*engine_);
  // Every zone of the game listens for solid colliders (a bus, a car, a rider), none for another
  // zone: a stop line never needs testing against a traffic car's zone driving over it.
  physics_->setTriggersMeetTriggers(false);
  engine_->addSystem(nav_.get());
  engine_->addSystem(audio_.get());
  animators_ = std::make_unique<cb::AnimatorSystem>(*engine_);
  services_->attach(*engine_);
  if (renderer_) {
    renderer_->addOverlay(&ui_->drawList());
    engine_->addSystem(renderer_.get());
  } else {
    // Nothing will upload the scenery, so its CPU copy goes as soon as a scene is built.
    meshRelease_ = std::make_unique<cb::MeshReleaseSystem>();
    engine_->addSystem(meshRelease_.get());
  }
  game::registerScenes(*engine_);
  game::registerStatics();
  // Beside a window a frame may pack a few short stages of a staged load; reproducible runs take
  // one stage a frame.
  if (showsWindow_) engine_->setSceneLoadBudget(kWindowLoadBudget);
}

Runtime::~Runtime() {
  if (!engine_->quitRequested()) engine_->quit();
  // The physics system goes before the engine (its colliders then let go of it); the scenes
  // unload (and may still write settings) while the store is registered.
  physics_.reset();
  engine_.reset();
  animators_.reset();
  ui_.reset();
  services_.reset();
  cb::WebClient::setCurrent(nullptr);
  web_.reset();
  renderer_.reset();  // before the platform that owns its context
  audio_.reset();
  cb::Device::get().attachPlatform(nullptr);
  platform_.reset();
  cb::SettingsStore::setCurrent(nullptr);
}

bool Runtime::frame() {
  if (!platform_->pumpEvents()) return false;
  ui_->setScreenSize(platform_->screenSize());
  engine_->runFrame(frameTime());
  if (showsWindow_) {
    platform_->present();
  } else {
    // Frames nobody watches never wait, whatever rate the game asked for since (the menu asks
    // for 30): the game still reads its own rate back.
    const int asked = platform_->targetFrameRate();
    platform_->setTargetFrameRate(0);
    platform_->present();
    platform_->setTargetFrameRate(asked);
  }
  return !engine_->quitRequested() && !cb::Device::get().quitRequested();
}

}  // namespace app
