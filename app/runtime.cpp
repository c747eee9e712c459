#include "app/runtime.hpp"

#include "engine/core/core.hpp"
#include "engine/platform/headless/headless_platform.hpp"
#include "engine/store/data_dir.hpp"
#include "game/scenes/scenes.hpp"
#include "game/state/game_manager.hpp"

namespace app {

Runtime::Runtime(const Options& options, const std::filesystem::path& dataDir) {
  cb::Random::get().seed(options.seed);
  if (options.memoryMb) game::GameManager::setDeviceMemoryMb(*options.memoryMb);
  store_ = cb::SettingsStore::open(cb::settingsFileIn(dataDir));
  cb::SettingsStore::setCurrent(store_.get());

  platform_ = std::make_unique<cb::HeadlessPlatform>();
  if (!options.headless) cb::logInfo("the window backend is not built yet: running headless");

  audio_ = std::make_unique<cb::AudioSystem>(options.headless ? cb::AudioBackend::Null : cb::AudioBackend::Sdl);
  engine_ = std::make_unique<cb::Engine>();
  nav_ = std::make_unique<cb::NavSystem>(dataDir / "navcache");
  // Frame order of the systems: input first; the rest take their own phases.
  engine_->addSystem(&input_);
  // The UI reads this frame's touches, so it comes right after the input.
  ui_ = std::make_unique<cb::ui::UiSystem>(*engine_);
  ui_->setScreenSize(platform_->screenSize());
  engine_->addSystem(nav_.get());
  engine_->addSystem(audio_.get());
  animators_ = std::make_unique<cb::AnimatorSystem>(*engine_);
  game::registerScenes(*engine_);
  game::registerStatics();
}

Runtime::~Runtime() {
  if (!engine_->quitRequested()) engine_->quit();
  // Scenes unload (and may still write settings) while the store is registered.
  engine_.reset();
  animators_.reset();
  ui_.reset();
  cb::SettingsStore::setCurrent(nullptr);
}

bool Runtime::frame() {
  if (!platform_->pumpEvents()) return false;
  engine_->runFrame(platform_->frameTime());
  platform_->present();
  return !engine_->quitRequested();
}

}  // namespace app
