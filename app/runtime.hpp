#pragma once
// Everything a run of the game needs, set up the same way for the app, the driver, end-to-end
// tests and benchmarks: the settings store, the engine with its systems in frame order, the
// platform backend, and the game's scenes and static state.

#include <filesystem>
#include <memory>

#include "app/options.hpp"
#include "engine/core/engine.hpp"
#include "engine/anim/animator_system.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/input/input_system.hpp"
#include "engine/ui/ui_system.hpp"
#include "engine/nav/nav_system.hpp"
#include "engine/platform/platform.hpp"
#include "engine/store/settings_store.hpp"

namespace app {

class Runtime {
 public:
  // `dataDir` holds the settings store and the navmesh cache.
  Runtime(const Options& options, const std::filesystem::path& dataDir);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  cb::Engine& engine() { return *engine_; }
  cb::Platform& platform() { return *platform_; }
  cb::SettingsStore& store() { return *store_; }
  cb::ui::UiSystem& ui() { return *ui_; }
  // One frame as the loop runs it: events, the frame, presenting. False once the window closed.
  bool frame();

 private:
  std::unique_ptr<cb::SettingsStore> store_;
  std::unique_ptr<cb::Platform> platform_;
  // Systems are declared before the engine so they outlive the scenes the engine unloads.
  cb::InputSystem input_;
  std::unique_ptr<cb::NavSystem> nav_;
  std::unique_ptr<cb::AudioSystem> audio_;
  std::unique_ptr<cb::Engine> engine_;
  std::unique_ptr<cb::AnimatorSystem> animators_;
  std::unique_ptr<cb::ui::UiSystem> ui_;
};

}  // namespace app
