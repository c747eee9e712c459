#pragma once
// Test support: the game as `citybus --headless --offscreen` runs it (fixed frames, every frame
// drawn without a window), in a temporary data folder of its own that goes when the test ends.

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/runtime.hpp"
#include "tests/support/gl_leak_scope.hpp"

namespace testsupport {

class OffscreenRun {
 public:
  explicit OffscreenRun(const std::string& name)
      : data_(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(data_);
    app::Options options;
    options.headless = true;
    options.offscreen = true;
    run_ = std::make_unique<app::Runtime>(options, data_);
  }
  ~OffscreenRun() {
    run_.reset();
    std::error_code ec;
    std::filesystem::remove_all(data_, ec);
  }
  OffscreenRun(const OffscreenRun&) = delete;
  OffscreenRun& operator=(const OffscreenRun&) = delete;

  app::Runtime& run() { return *run_; }
  // False where no GL context can be made: the test skips.
  bool drawing() const { return run_->renderer() != nullptr; }
  const std::filesystem::path& dataDir() const { return data_; }

  // Where a screenshot test writes its pictures: $envVar when set (how docs/screenshots are
  // made), else a folder in the data folder, removed with it.
  std::filesystem::path shotsDir(const char* envVar) const {
    const char* wanted = std::getenv(envVar);
    std::filesystem::path out = wanted ? std::filesystem::path(wanted) : data_ / "shots";
    std::filesystem::create_directories(out);
    return out;
  }

 private:
  testsupport::GlLeakScope driverAllocations_;  // first in, last out: spans the whole run
  std::filesystem::path data_;
  std::unique_ptr<app::Runtime> run_;
};

}  // namespace testsupport
