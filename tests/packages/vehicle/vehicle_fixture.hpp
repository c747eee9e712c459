#pragma once
// Scenes for the vehicle tests: an engine with a physics system, a flat ground slab, the test
// bus, and frames of 1/60 s. The bus is driven through a ManualDriveSource, the same path the
// keyboard and the on-screen controls take.

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/core.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/physics.hpp"
#include "packages/vehicle/vehicle.hpp"

namespace vehicle_test {

inline constexpr double kFrame = 1.0 / 60;

class VehicleTest : public ::testing::Test {
 protected:
  cb::Engine engine;
  cb::PhysicsSystem physics{engine};
  cb::ManualDriveSource driver;
  cb::VehicleController* bus = nullptr;

  void SetUp() override {
    cb::Log::get().setEcho(false);
    cb::Input::get().reset();
  }
  void TearDown() override { cb::Input::get().reset(); }

  // Ground and the bus at the origin facing +z, then whatever `more` adds.
  void build(std::function<void(cb::Scene&)> more = {}) {
    engine.registerScene("Test", [this, more](cb::Scene& s) {
      cb::SceneObject& ground = s.create("Ground");
      ground.setPosition({0, -0.5f, 0});
      ground.add<cb::BoxCollider>()->size = {2000, 1, 2000};
      bus = &cb::makeTestBus(s, {0, 0.02f, 0}, 0, false);
      if (more) more(s);
    });
    engine.loadSceneNow("Test");
    driver.attachTo(bus);
  }
  void seconds(double s) {
    for (int i = 0, n = static_cast<int>(s / kFrame + 0.5); i < n; ++i) engine.runFrame(kFrame);
  }
  // Lets the bus settle on its springs.
  void settle() { seconds(1.0); }
  void drive(float throttle, float brake = 0, float steer = 0) { driver.input = {throttle, brake, steer, false}; }
  glm::vec3 position() const { return bus->object().position(); }
};

}  // namespace vehicle_test
