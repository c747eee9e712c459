#pragma once
// A small town for the autopilot: four 14 m roads round one block (north along x = 0, east along
// z = 107, back south along x = 123, west along z = -13), drivable navmesh on all, houses beside
// them as solid walls, the test bus from the vehicle package on the northbound side of x = 0 at
// z = 0 unless told otherwise, real physics and frames of 1/60 s.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/audio/audio_system.hpp"
#include "engine/core/core.hpp"
#include "engine/input/input_system.hpp"
#include "engine/nav/nav_surface.hpp"
#include "engine/nav/nav_system.hpp"
#include "engine/physics/physics.hpp"
#include "packages/autopilot/autopilot.hpp"
#include "packages/traffic/traffic_light.hpp"
#include "packages/vehicle/vehicle.hpp"

namespace autopilot_test {

inline constexpr double kFrame = 1.0 / 60;
inline constexpr float kHalfLength = 6.0f;  // of the test bus

// Counts what the bus runs into, the ground left out.
class BumpCounter : public cb::Behaviour {
 public:
  int bumps = 0;
  std::string last;  // what it ran into last
  void onCollisionEnter(const cb::Collision& c) override {
    if (!c.collider || c.collider->object().name == "Ground") return;
    ++bumps;
    last = c.collider->object().name;
  }
};

inline void addBlock(cb::Scene& s, const char* name, glm::vec3 centre, glm::vec3 size) {
  cb::SceneObject& o = s.create(name);
  o.setPosition(centre);
  o.add<cb::BoxCollider>()->size = size;
}

class AutopilotTest : public ::testing::Test {
 protected:
  cb::InputSystem inputSystem;
  cb::AudioSystem audio;
  cb::NavSystem nav;
  cb::Engine engine;
  cb::PhysicsSystem physics{engine};
  cb::VehicleController* bus = nullptr;
  cb::Autopilot* pilot = nullptr;
  BumpCounter* bumps = nullptr;
  glm::vec3 busAt{3.5f, 0.02f, 0};
  float busYaw = 0;

  AutopilotTest() {
    cb::Log::get().setEcho(false);
    cb::Input::get().reset();
    engine.addSystem(&inputSystem);
    engine.addSystem(&audio);
    // The game registers the bus engine's loop; the tests hear a plain stand-in of the same name.
    audio.bank().add(cb::AudioClip::make("bus_engine", 1, std::vector<float>(96000, 0.1f), true));
    engine.addSystem(&nav);
  }
  ~AutopilotTest() override { cb::Input::get().reset(); }

  void build(std::function<void(cb::Scene&)> more = {}) {
    engine.registerScene("Town", [this, more](cb::Scene& s) {
      cb::SceneObject& ground = s.create("Ground");
      ground.setPosition({50, -0.5f, 50});
      ground.add<cb::BoxCollider>()->size = {400, 1, 400};
      cb::SceneObject& north = s.create("North Road");
      north.add<cb::NavSurface>()->setBoxTop({0, -0.5f, 47}, {14, 1, 134});
      cb::SceneObject& east = s.create("East Road");
      east.add<cb::NavSurface>()->setBoxTop({61.5f, -0.5f, 107}, {137, 1, 14});
      cb::SceneObject& back = s.create("Back Road");
      back.add<cb::NavSurface>()->setBoxTop({123, -0.5f, 47}, {14, 1, 134});
      cb::SceneObject& south = s.create("South Road");
      south.add<cb::NavSurface>()->setBoxTop({61.5f, -0.5f, -13}, {137, 1, 14});
      // Houses two metres back from the kerbs, the inner corners of the turns among them.
      addBlock(s, "Block Inside", {61.5f, 2, 47}, {105, 4, 102});
      addBlock(s, "Block South", {60, 2, -41}, {200, 4, 38});
      addBlock(s, "Block West", {-35, 2, 50}, {52, 4, 140});
      addBlock(s, "Block North", {60, 2, 140}, {200, 4, 20});
      addBlock(s, "Block End", {140, 2, 107}, {6, 4, 40});
      bus = &cb::makeTestBus(s, busAt, busYaw, false);
      bus->keyboardInput = false;
      pilot = bus->object().add<cb::Autopilot>();
      bumps = bus->object().add<BumpCounter>();
      if (more) more(s);
    });
    ASSERT_TRUE(engine.loadSceneNow("Town"));
    ASSERT_NE(nav.drivable(), nullptr);
    seconds(1);  // settle on the springs
  }

  void frame() { engine.runFrame(kFrame); }
  // Frames until `done` holds or `limit` seconds have gone; whether it held.
  bool runUntil(double limit, const std::function<bool()>& done,
                const std::function<void()>& each = {}) {
    for (int i = 0, n = static_cast<int>(limit / kFrame + 0.5); i < n; ++i) {
      frame();
      if (each) each();
      if (done()) return true;
    }
    return false;
  }
  void seconds(double s, const std::function<void()>& each = {}) {
    runUntil(
        s, [] { return false; }, each);
  }
  bool arrives(double limit) {
    return runUntil(limit, [this] { return pilot->state() == cb::AutopilotState::Arrived; });
  }

  glm::vec3 position() const { return bus->object().position(); }
  float front() const { return position().z + kHalfLength; }
  float headingDegrees() const {
    const glm::vec3 f = bus->object().forward();
    return glm::degrees(std::atan2(f.x, f.z));
  }
  static float flatDistance(glm::vec3 a, glm::vec3 b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
  }
};

// A light with its three lamps, facing traffic that arrives from `approach`.
inline cb::TrafficLight& addLight(cb::Scene& s, const char* name, cb::Approach approach,
                                  glm::vec3 at) {
  cb::SceneObject& o = s.create(name);
  o.setPosition(at);
  for (const char* lamp : {"Red", "Yellow", "Green"}) s.create(lamp, &o);
  auto* light = o.add<cb::TrafficLight>();
  light->approach = approach;
  return *light;
}

}  // namespace autopilot_test
