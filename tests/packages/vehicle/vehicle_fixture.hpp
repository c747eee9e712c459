#pragma once
// Scenes for the vehicle tests: an engine with input, UI, audio and physics, a flat ground slab,
// the test bus, and frames of 1/60 s. The bus is driven through a ManualDriveSource, the same
// path the keyboard and the on-screen controls take.

#include <gtest/gtest.h>

#include <functional>

#include "engine/audio/audio_system.hpp"
#include "engine/core/core.hpp"
#include "engine/input/input_system.hpp"
#include "engine/physics/physics.hpp"
#include "engine/ui/ui.hpp"
#include "packages/vehicle/vehicle.hpp"

namespace vehicle_test {

inline constexpr double kFrame = 1.0 / 60;

class VehicleTest : public ::testing::Test {
 protected:
  // Systems the engine calls while it shuts down are made before it.
  cb::InputSystem inputSystem;
  cb::AudioSystem audio;
  cb::Engine engine;
  cb::PhysicsSystem physics{engine};
  cb::ui::UiSystem ui{engine};
  cb::ManualDriveSource driver;
  cb::VehicleController* bus = nullptr;
  cb::VehicleControls* controls = nullptr;

  VehicleTest() {
    cb::Log::get().setEcho(false);
    cb::Input::get().reset();
    engine.addSystem(&inputSystem);
    engine.addSystem(&ui);
    engine.addSystem(&audio);
    // The game registers the bus engine's loop; the tests hear a plain stand-in of the same name.
    audio.bank().add(cb::AudioClip::make("bus_engine", 1, std::vector<float>(96000, 0.1f), true));
  }
  ~VehicleTest() override { cb::Input::get().reset(); }

  // Ground and the bus at the origin facing +z, then whatever `more` adds.
  void build(std::function<void(cb::Scene&)> more = {}) {
    engine.registerScene("Test", [this, more](cb::Scene& s) {
      cb::SceneObject& ground = s.create("Ground");
      ground.setPosition({0, -0.5f, 0});
      ground.add<cb::BoxCollider>()->size = {2000, 1, 2000};
      bus = &cb::makeTestBus(s, {0, 0.02f, 0}, 0, false);
      if (more) more(s);
    });
    reload();
  }
  // The scene built afresh.
  void reload() {
    engine.loadSceneNow("Test");
    driver.attachTo(bus);
  }
  // The scene with the on-screen controls on a canvas as well.
  void buildWithControls(std::function<void(cb::Scene&)> more = {}) {
    build([this, more](cb::Scene& s) {
      cb::SceneObject& canvas = s.create("Canvas");
      canvas.add<cb::ui::Canvas>();
      canvas.add<cb::ui::RectTransform>();
      controls = &cb::buildVehicleControls(canvas, bus);
      if (more) more(s);
    });
  }
  // A finger put down on an element's centre (laid out by the last frame) and kept there.
  void press(int finger, const cb::SceneObject& element) {
    cb::Input::get().setTouch(finger, ui.screenCentre(element), cb::TouchPhase::Began);
  }
  void moveFinger(int finger, glm::vec2 to) {
    cb::Input::get().setTouch(finger, to, cb::TouchPhase::Moved);
  }
  void lift(int finger, glm::vec2 at) {
    cb::Input::get().setTouch(finger, at, cb::TouchPhase::Ended);
  }
  void seconds(double s) {
    for (int i = 0, n = static_cast<int>(s / kFrame + 0.5); i < n; ++i) engine.runFrame(kFrame);
  }
  void frame() { engine.runFrame(kFrame); }
  // Lets the bus settle on its springs.
  void settle() { seconds(1.0); }
  void drive(float throttle, float brake = 0, float steer = 0, bool handbrake = false) {
    driver.input = {throttle, brake, steer, handbrake};
  }
  // Full throttle until the bus goes at least `kmh`.
  void speedUpTo(float kmh) {
    drive(1);
    for (int i = 0; i < 3000 && bus->speedKmh() < kmh; ++i) frame();
  }
  glm::vec3 position() const { return bus->object().position(); }
};

}  // namespace vehicle_test
