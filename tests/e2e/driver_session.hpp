#pragma once
// A test that plays the game through the real runtime and the automation driver, headless, from a
// fresh data directory of its own: requests go in as the driver's JSON, taps as a finger makes
// them.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/driver.hpp"
#include "app/driver_input_commands.hpp"
#include "app/runtime.hpp"
#include "engine/input/input.hpp"

class DriverSession : public ::testing::Test {
 protected:
  explicit DriverSession(const std::string& name)
      : dir(std::filesystem::temp_directory_path() /
            (name + "-e2e-" + std::to_string(::getpid()))) {}

  void SetUp() override {
    std::filesystem::remove_all(dir);
    cb::Input::get().reset();
    app::Options options;
    options.headless = true;
    run = std::make_unique<app::Runtime>(options, dir);
    driver = std::make_unique<app::Driver>(run->engine(), run->frameTime(), &run->store());
    driver->frameHook = [this] { run->frame(); };
    app::addInputCommands(*driver, run->ui());
  }
  void TearDown() override {
    driver.reset();
    run.reset();
    std::filesystem::remove_all(dir);
  }

  nlohmann::json ask(const nlohmann::json& r) {
    return nlohmann::json::parse(driver->handle(r.dump()));
  }
  bool shown(const std::string& path) {
    return ask({{"cmd", "find"}, {"target", path}})["activeInHierarchy"] == true;
  }
  void advance(double seconds) { ask({{"cmd", "advance"}, {"seconds", seconds}}); }
  nlohmann::json tap(const std::string& path) { return ask({{"cmd", "tap"}, {"target", path}}); }
  nlohmann::json get(const std::string& target, const std::string& field) {
    return ask({{"cmd", "get"}, {"target", target}, {"field", field}})["value"];
  }
  int stored(const std::string& key) {
    return ask({{"cmd", "store.get"}, {"key", key}, {"type", "int"}})["value"];
  }

  std::filesystem::path dir;
  std::unique_ptr<app::Runtime> run;
  std::unique_ptr<app::Driver> driver;
};
