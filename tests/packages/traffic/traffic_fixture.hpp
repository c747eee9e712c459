#pragma once
// Small traffic scenes: an engine with physics, an empty scene, cars built by the package, and
// a straight lane north along x = 0 to drive them on. Frames are 1/60 s, as on the device.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/core/core.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/physics/rigid_body.hpp"
#include "packages/traffic/car_model.hpp"
#include "packages/traffic/traffic_car.hpp"
#include "packages/traffic/traffic_network.hpp"

namespace traffic_test {

constexpr double kFrame = 1.0 / 60.0;

class TrafficTest : public ::testing::Test {
 protected:
  cb::Engine engine;
  cb::PhysicsSystem physics{engine};
  cb::TrafficCarLook look = cb::makeTrafficCarLook();

  void SetUp() override {
    cb::Log::get().setEcho(false);
    cb::Random::get().seed(7);
    engine.registerScene("Traffic", [](cb::Scene&) {});
    engine.loadSceneNow("Traffic");
  }
  cb::Scene& scene() { return *engine.activeScene(); }

  cb::TrafficCar& addCar(const cb::TrafficNetworkPtr& net, int lane, float distance,
                         float speed = 0) {
    cb::TrafficCar& car = cb::buildTrafficCar(scene(), look, cb::CarShape::Saloon, {1, 0, 0, 1});
    car.setNetwork(net);
    car.placeOn(lane, distance, speed);
    return car;
  }

  // A car on lane 0 that never moves, its front at `front`; none for 0.
  cb::TrafficCar* addStandingCar(const cb::TrafficNetworkPtr& net, float front) {
    if (front <= 0) return nullptr;
    cb::TrafficCar& car = addCar(net, 0, front - 2.1f);
    car.speedFactor = 0;
    return &car;
  }

  // The player's bus standing at `at`: a kinematic body with the 12 m box traffic cars see.
  cb::SceneObject& addPlayerBus(glm::vec3 at) {
    cb::SceneObject& bus = scene().create("Bus");
    bus.tag = "Player";
    bus.setPosition(at);
    bus.add<cb::RigidBody>()->isKinematic = true;
    auto* box = bus.add<cb::BoxCollider>();
    box->size = {2.5f, 3.0f, 12.0f};
    box->center = {0, 1.6f, 0};
    return bus;
  }

  void run(double seconds, const std::function<void()>& eachFrame = {}) {
    for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5); i < n; ++i) {
      engine.runFrame(kFrame);
      if (eachFrame) eachFrame();
    }
  }
};

// One lane north from the origin, `length` long, at `speed`; it ends there.
inline cb::TrafficNetworkPtr straightRoad(float length = 300, float speed = 10) {
  auto net = std::make_shared<cb::TrafficNetwork>();
  cb::TrafficLane lane;
  lane.points = {{0, 0, 0}, {0, 0, length}};
  lane.speedLimit = speed;
  net->addLane(lane);
  return net;
}

// Where a car's front bumper is along the straight road.
inline float front(const cb::TrafficCar& car) {
  return car.object().position().z + car.halfLength();
}
inline float rear(const cb::TrafficCar& car) {
  return car.object().position().z - car.halfLength();
}

}  // namespace traffic_test
