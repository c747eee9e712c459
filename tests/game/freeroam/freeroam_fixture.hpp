/*
 * Builds a complete street scene in the constructor and gives tests the means to step it. The
 * scene callback runs inside loadSceneNow and fills the car, bike, zone, rider and camera members,
 * so they are ready when a test body starts, though no frame has run yet. Tests then set keys with
 * hold and advance time with frame, run or runUntil. Input is a singleton, so it is reset on both
 * sides of each test to keep a held key out of the next one.
 */
#pragma once
// A kerb for the waiting-rider tests: flat ground, a kit car and a kit bike standing empty with
// their engines on, a waiting zone, a rider on the pavement beside it, the walking driver and the
// kit's game manager with its two cameras. Frames of 1/60 s.

#include <gtest/gtest.h>

#include <functional>

#include "engine/anim/anim.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/core.hpp"
#include "engine/input/input_system.hpp"
#include "engine/physics/physics.hpp"
#include "game/freeroam/ai_waiting.hpp"
#include "game/freeroam/waiting_point.hpp"
#include "game/scenes/freeroam/freeroam_people.hpp"
#include "game/scenes/freeroam/kit_bike_builder.hpp"
#include "game/scenes/freeroam/kit_car_builder.hpp"
#include "packages/vehicle/chase_camera.hpp"
#include "packages/vehiclekit/kit_character_controller.hpp"
#include "packages/vehiclekit/kit_game_manager.hpp"
#include "packages/vehiclekit/kit_player_camera.hpp"
#include "packages/vehiclekit/kit_vehicle_camera.hpp"

namespace freeroam_test {

inline constexpr double kFrame = 1.0 / 60;

struct Kerb : ::testing::Test {
  // Members are destroyed in reverse order, so the input and audio systems outlive the engine they
  // are added to, while physics and animators, which are built from the engine, go before it.
  cb::InputSystem inputSystem;
  cb::AudioSystem audio;
  cb::Engine engine;
  cb::PhysicsSystem physics{engine};
  cb::AnimatorSystem animators{engine};
  game::KitCarObjects car;
  game::KitBikeObjects bike;
  // These point at objects the scene owns; they are null until the callback has run.
  game::WaitingPoint* zone = nullptr;
  game::AIWaiting* rider = nullptr;
  cb::KitGameManager* kit = nullptr;
  cb::SceneObject* playerCam = nullptr;
  cb::KitVehicleCamera* vehicleCam = nullptr;

  Kerb() {
    cb::Log::get().setEcho(false);
    cb::Input::get().reset();
    engine.addSystem(&inputSystem);
    engine.addSystem(&audio);
    engine.registerScene("Kerb", [this](cb::Scene& s) {
      cb::SceneObject& ground = s.create("Ground");
      ground.setPosition({0, -0.5f, 0});
      // One unit thick and centred at -0.5, so the surface lies at y = 0.
      ground.add<cb::BoxCollider>()->size = {200, 1, 200};
      car = game::buildKitCar(s, {0, 0.05f, 0}, 0, {0.8f, 0.1f, 0.1f, 1});
      bike = game::buildKitBike(s, {-6, 0.05f, 0}, 0, {0.1f, 0.4f, 0.8f, 1});
      car.traffic->status = cb::KitVehicleStatus::EmptyEngineOn;
      bike.traffic->status = cb::KitVehicleStatus::EmptyEngineOn;
      car.vehicle->makeEngineSound = false;

      cb::SceneObject& z = s.create("Zone");
      auto* box = z.add<cb::BoxCollider>();
      box->isTrigger = true;
      // Raised by half its height to stand on the ground. Around the zone's own position it
      // reaches 1.8 to each side and 4.5 along z, so the car at the origin stands inside, while
      // the bike at x = -6 and the rider at x = 3.4 are outside.
      box->size = {3.6f, 3, 9};
      box->center = {0, 1.5f, 0};
      zone = z.add<game::WaitingPoint>();
      cb::SceneObject& person = game::buildFreeRoamPerson(s, 3, "Rider");
      // A turn of -90 degrees about y points the rider's +z axis along -x, towards the zone and
      // the car.
      person.setPositionAndRotation({3.4f, 0, 0},
                                    glm::angleAxis(glm::radians(-90.0f), glm::vec3(0, 1, 0)));
      rider = person.add<game::AIWaiting>();
      zone->Customer = rider;

      cb::SceneObject& driver = game::buildFreeRoamPerson(s, 5, "Driver");
      driver.setPosition({-2.6f, 0, 8});
      auto* walker = driver.add<cb::KitCharacterController>();
      cb::SceneObject& pc = s.create("PlayerCamera");
      pc.add<cb::KitPlayerCamera>()->target = &driver;
      playerCam = &pc;
      cb::SceneObject& vc = s.create("VehicleCamera");
      vc.add<cb::ChaseCamera>();
      vehicleCam = vc.add<cb::KitVehicleCamera>();
      kit = s.create("Kit").add<cb::KitGameManager>();
      // The manager gets its driver and cameras by hand; the player camera is passed as an object,
      // the vehicle camera as a component.
      kit->character = walker;
      kit->playerCamera = &pc;
      kit->vehicleCamera = vehicleCam;
    });
    engine.loadSceneNow("Kerb");
  }
  ~Kerb() override { cb::Input::get().reset(); }

  void frame() { engine.runFrame(kFrame); }
  void run(double seconds) {
    // The added half rounds to the nearest frame, so a quotient just under a whole number does not
    // lose one: 29.9999 still gives 30 frames.
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5); ++i) frame();
  }
  // Frames until `done`, at most `seconds`; false when it never came.
  bool runUntil(const std::function<bool()>& done, double seconds) {
    // Rounds down, so 1.01 s allows 60 frames. The condition is tested before each frame and once
    // after the last, so one that already holds costs no frame.
    for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
      if (done()) return true;
      frame();
    }
    return done();
  }
  cb::Collider& carCollider() { return *car.root->find("Colliders/Body")->get<cb::Collider>(); }
  cb::Collider& bikeCollider() { return *bike.root->find("Colliders/Body")->get<cb::Collider>(); }
  // The key stays down until it is released with false, and no frame runs here.
  void hold(const char* key, bool down) { cb::Input::get().setKey(key, down); }
};

}  // namespace freeroam_test
