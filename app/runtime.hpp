#pragma once
// Everything a run of the game needs, set up the same way for the app, the driver, end-to-end
// tests and benchmarks: the settings store, the platform backend, the engine with its systems in
// frame order, and the game's scenes and static state.

#include <filesystem>
#include <memory>

#include "app/options.hpp"
#include "engine/anim/animator_system.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/engine.hpp"
#include "engine/input/input_system.hpp"
#include "engine/nav/nav_system.hpp"
#include "engine/net/web_client.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/platform/platform.hpp"
#include "engine/render/mesh_release_system.hpp"
#include "engine/render/renderer.hpp"
#include "engine/store/settings_store.hpp"
#include "engine/ui/ui_system.hpp"
#include "game/services/game_services.hpp"

namespace app {

class Runtime {
 public:
  // `dataDir` holds the settings store, the navmesh cache and the web cache.
  Runtime(const Options& options, const std::filesystem::path& dataDir);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  cb::Engine& engine() { return *engine_; }
  cb::Platform& platform() { return *platform_; }
  cb::SettingsStore& store() { return *store_; }
  cb::ui::UiSystem& ui() { return *ui_; }
  // Null when nothing is drawn (headless without --offscreen or --screenshot).
  cb::Renderer* renderer() { return renderer_.get(); }
  // A window the player can see (not headless, not offscreen).
  bool showsWindow() const { return showsWindow_; }
  // Real seconds one frame stands for: fixed when headless, measured in a window.
  double frameTime() const {
    return fixedFrameTime_ > 0 ? fixedFrameTime_ : platform_->frameTime();
  }
  // One frame as the loop runs it: events, the frame, presenting. False once the window closed.
  bool frame();

 private:
  void openPlatform(const Options& options);

  std::unique_ptr<cb::SettingsStore> store_;
  std::unique_ptr<cb::Platform> platform_;
  double fixedFrameTime_ = 0;
  bool showsWindow_ = false;
  // Systems are made before the engine so they outlive the scenes the engine unloads.
  cb::InputSystem input_;
  std::unique_ptr<cb::NavSystem> nav_;
  std::unique_ptr<cb::AudioSystem> audio_;
  std::unique_ptr<cb::Renderer> renderer_;
  std::unique_ptr<cb::MeshReleaseSystem> meshRelease_;  // only when there is no renderer
  std::unique_ptr<game::GameServices> services_;
  std::unique_ptr<cb::WebClient> web_;
  std::unique_ptr<cb::Engine> engine_;
  std::unique_ptr<cb::AnimatorSystem> animators_;
  std::unique_ptr<cb::PhysicsSystem> physics_;
  std::unique_ptr<cb::ui::UiSystem> ui_;
};

}  // namespace app
