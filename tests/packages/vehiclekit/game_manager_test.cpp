/*
 * Checks how a walker, a car and a bike hand control to one another through the kit game manager.
 * The fixture builds a flat scene, keeps pointers to its parts and loads it at once, so each test
 * starts with the walker on foot at the origin, the car 10 m ahead and the bike 10 m behind. Tests
 * then press keys or call the manager, run frames, and read the control mode, cameras, vehicle
 * status and positions. Input takes effect only when a frame runs, so checks follow run() or
 * tap().
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/anim/anim.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/core.hpp"
#include "engine/input/input_system.hpp"
#include "engine/physics/physics.hpp"
#include "packages/vehicle/chase_camera.hpp"
#include "packages/vehicle/vehicle_controller.hpp"
#include "packages/vehiclekit/kit_bike_controller.hpp"
#include "packages/vehiclekit/kit_bike_points.hpp"
#include "packages/vehiclekit/kit_car_controller.hpp"
#include "packages/vehiclekit/kit_character_controller.hpp"
#include "packages/vehiclekit/kit_game_manager.hpp"
#include "packages/vehiclekit/kit_player_camera.hpp"
#include "packages/vehiclekit/kit_traffic_vehicle.hpp"
#include "packages/vehiclekit/kit_vehicle_camera.hpp"

namespace {

constexpr double kFrame = 1.0 / 60;

// Builds a two-state door: the trigger "open" swings the panel to 60 degrees in 0.3 s and "close"
// returns it to the shut state. No transition runs on time alone, so a door that shuts again has
// been sent its second trigger. The curves name a child "Panel", which the animated object must
// have.
cb::ControllerPtr doorController() {
  auto c = std::make_shared<cb::AnimatorController>("Door");
  c->addTrigger("open");
  c->addTrigger("close");
  c->addState(
      "closed",
      cb::ClipBuilder("shut", 0.1f).curve("Panel", "Transform", "localEulerAngles.y", {{0, 0}}));
  c->addState("open", cb::ClipBuilder("open", 0.3f)
                          .curve("Panel", "Transform", "localEulerAngles.y", {{0, 0}, {0.3f, 60}}));
  c->addTransition("closed", "open").onTrigger("open");
  c->addTransition("open", "closed").onTrigger("close");
  c->setDefaultState("closed");
  return c;
}

// A walker on flat ground with a kit car (raycast vehicle, one animated door) ahead and a kit bike
// behind, both standing empty.
struct KitWorld : ::testing::Test {
  // Members are destroyed in reverse order, so the engine goes before the input and audio systems
  // registered with it, and the physics and animator systems built on it go first. Keep this
  // order.
  cb::InputSystem inputSystem;
  cb::AudioSystem audio;
  cb::Engine engine;
  cb::PhysicsSystem physics{engine};
  cb::AnimatorSystem animators{engine};
  // These point into the loaded scene, which owns the objects; the scene callback fills them in.
  cb::KitGameManager* kit = nullptr;
  cb::KitCharacterController* walker = nullptr;
  cb::KitCarController* car = nullptr;
  cb::KitTrafficVehicle* carStatus = nullptr;
  cb::KitBikeController* bike = nullptr;
  cb::KitTrafficVehicle* bikeStatus = nullptr;
  cb::SceneObject* playerCam = nullptr;
  cb::KitVehicleCamera* vehicleCam = nullptr;

  KitWorld() {
    cb::Log::get().setEcho(false);
    // Key state is global, so it is cleared here and again in the destructor to keep a held key
    // from reaching another test.
    cb::Input::get().reset();
    engine.addSystem(&inputSystem);
    engine.addSystem(&audio);
    engine.registerScene("Flat", [this](cb::Scene& s) {
      cb::SceneObject& ground = s.create("Ground");
      ground.setPosition({0, -0.5f, 0});
      ground.add<cb::BoxCollider>()->size = {400, 1, 400};

      cb::SceneObject& c = s.create("Car");
      c.setPosition({0, 0.05f, 10});
      c.add<cb::RigidBody>();
      auto* hull = c.add<cb::BoxCollider>();
      hull->size = {1.8f, 1.1f, 4};
      hull->center = {0, 0.9f, 0};
      auto* v = c.add<cb::VehicleController>();
      v->tuning = cb::VehicleTuning::car();
      // The walker has control at the start; the car becomes the active player vehicle only when
      // someone gets in.
      v->isPlayerVehicle = false;
      v->makeEngineSound = false;
      car = c.add<cb::KitCarController>();
      cb::SceneObject& hinge = s.create("Door", &c);
      s.create("Panel", &hinge);
      car->doors.push_back(hinge.add<cb::Animator>(doorController()));
      car->driverSeat = &s.create("Seat", &c);
      cb::SceneObject& exit = s.create("Exit", &c);
      // Beside the hull, whose side is at x = -0.9, so the walker is not set down inside the
      // collider.
      exit.setLocalPosition({-1.6f, 0, 0});
      car->exitPoint = &exit;
      carStatus = c.add<cb::KitTrafficVehicle>();
      carStatus->status = cb::KitVehicleStatus::EmptyEngineOn;

      cb::SceneObject& b = s.create("Bike");
      b.setPosition({0, 0.05f, -10});
      b.add<cb::RigidBody>()->setFreezeRotation(true);
      b.add<cb::BoxCollider>()->size = {0.6f, 1, 1.8f};
      bike = b.add<cb::KitBikeController>();
      bike->driverSeat = &s.create("Seat", &b);
      bikeStatus = b.add<cb::KitTrafficVehicle>();
      auto* points = b.add<cb::KitBikePoints>();
      // The first number of each view is the distance the camera test expects: 4 at first, then 8
      // after one switch.
      points->cameraViews = {{4, 2, 5}, {8, 3, 12}};
      points->cameraDistance = 4;

      cb::SceneObject& person = s.create("Walker");
      person.add<cb::CapsuleCollider>()->center = {0, 1, 0};
      person.add<cb::RigidBody>()->setFreezeRotation(true);
      walker = person.add<cb::KitCharacterController>();
      cb::SceneObject& pc = s.create("PlayerCamera");
      pc.add<cb::KitPlayerCamera>()->target = &person;
      playerCam = &pc;
      cb::SceneObject& vc = s.create("VehicleCamera");
      vc.add<cb::ChaseCamera>();
      vehicleCam = vc.add<cb::KitVehicleCamera>();
      kit = s.create("Kit").add<cb::KitGameManager>();
      kit->character = walker;
      kit->playerCamera = &pc;
      kit->vehicleCamera = vehicleCam;
      kit->getInPrompt = &s.create("Prompt");
    });
    engine.loadSceneNow("Flat");
  }
  ~KitWorld() override { cb::Input::get().reset(); }

  // Rounds to whole frames: 0.2 s gives 12 and 1 s gives 60.
  void run(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5); ++i) engine.runFrame(kFrame);
  }
  // Holds the key for one frame and releases it for another, so a second tap counts as a new
  // press. A tap therefore moves the world on by two frames.
  void tap(const char* key) {
    cb::Input::get().setKey(key, true);
    engine.runFrame(kFrame);
    cb::Input::get().setKey(key, false);
    engine.runFrame(kFrame);
  }
  cb::SceneObject& person() { return walker->object(); }
};

TEST_F(KitWorld, TheWalkerWalksWhereTheStickPointsAndThePromptShowsOnlyBesideAnEmptyVehicle) {
  run(0.2);
  EXPECT_FALSE(kit->getInPrompt->activeSelf());
  cb::Input::get().setKey("W", true);
  run(1.0);
  // The walker covers more than 1.8 m in the first second and more than 6 m after 3.5 s. That
  // brings it near the car's rear face at z = 8, close enough for the prompt.
  EXPECT_GT(person().position().z, 1.8f);
  EXPECT_LT(std::abs(person().position().x), 0.1f);
  run(2.5);
  cb::Input::get().setKey("W", false);
  EXPECT_GT(person().position().z, 6.0f);
  EXPECT_TRUE(kit->getInPrompt->activeSelf());
  EXPECT_EQ(kit->nearestVehicle(), carStatus);

  carStatus->status = cb::KitVehicleStatus::AIDriven;  // a car driving itself takes no driver
  run(0.1);
  EXPECT_EQ(kit->nearestVehicle(), nullptr);
  EXPECT_FALSE(kit->getInPrompt->activeSelf());
}

TEST_F(KitWorld, GettingIntoAndOutOfTheCarSwitchesControlCamerasStatusAndTheDoor) {
  // Just left of the hull, within reach of the car and far from the bike, so the car is the
  // nearest vehicle.
  person().setPosition({-1.5f, 0, 9});
  run(0.2);
  tap("E");
  EXPECT_EQ(kit->controlMode, cb::KitControlMode::InCar);
  EXPECT_TRUE(kit->playerDriving());
  EXPECT_TRUE(carStatus->playerDriven());
  EXPECT_TRUE(car->vehicle()->isActivePlayer());
  EXPECT_EQ(person().parent(), car->driverSeat.get());
  EXPECT_FALSE(walker->enabled());
  EXPECT_FALSE(playerCam->activeSelf());
  EXPECT_TRUE(vehicleCam->object().activeSelf());
  EXPECT_EQ(vehicleCam->chase()->target.get(), &car->object());
  // The door is caught mid-swing, two frames after the key. One second later it must have shut
  // again without further input.
  EXPECT_TRUE(car->doors[0]->currentStateInfo(0).isName("open"));
  EXPECT_EQ(car->lastSound(), "open");
  run(1.0);
  EXPECT_TRUE(car->doors[0]->currentStateInfo(0).isName("closed"));
  EXPECT_EQ(car->lastSound(), "close");

  // The keyboard drives it now.
  cb::Input::get().setKey("Up", true);
  run(2.0);
  cb::Input::get().setKey("Up", false);
  EXPECT_GT(car->vehicle()->speedKmh(), 5);

  tap("F");
  EXPECT_EQ(kit->controlMode, cb::KitControlMode::OnFoot);
  EXPECT_EQ(carStatus->status, cb::KitVehicleStatus::EmptyEngineOn);
  EXPECT_EQ(person().parent(), nullptr);
  EXPECT_TRUE(walker->enabled());
  EXPECT_FALSE(person().get<cb::RigidBody>()->isKinematic);
  EXPECT_TRUE(playerCam->activeSelf());
  EXPECT_FALSE(vehicleCam->object().activeSelf());
  // The exit point is a child of the car, so it has travelled with it; the walker must appear
  // beside the car's present place, not where it got in.
  EXPECT_LT(glm::distance(person().position(), car->exitPoint->position()), 0.2f);
  // Left empty with its engine on, the car holds still.
  run(3.0);
  EXPECT_LT(car->vehicle()->speedKmh(), 1);
  EXPECT_TRUE(car->vehicle()->engineRunning);
}

TEST_F(KitWorld, OnTheBikeTheVehicleCameraTakesItsViewsAndTheBikeRidesOnTheAxes) {
  person().setPosition({0.8f, 0, -10});
  run(0.2);
  // Calls the manager directly, with no key press, so boarding is done before the next line and
  // needs no frame.
  kit->getIntoNearest();
  EXPECT_EQ(kit->controlMode, cb::KitControlMode::OnBike);
  // The two views come from the bike's points component; boarding must have handed them to the
  // camera.
  EXPECT_EQ(vehicleCam->views.size(), 2u);
  EXPECT_FLOAT_EQ(vehicleCam->distance, 4);
  tap("C");
  EXPECT_EQ(vehicleCam->viewIndex(), 1);
  EXPECT_FLOAT_EQ(vehicleCam->distance, 8);

  cb::Input::get().setKey("Up", true);
  run(2.0);
  cb::Input::get().setKey("Up", false);
  EXPECT_GT(bike->speed(), 5);
  // The bike starts at z = -10, so the two limits allow between 4 and 20 m of travel in 2 s.
  EXPECT_LT(bike->object().position().z, -10 + 0.0f + 20);
  EXPECT_GT(bike->object().position().z, -6);
  kit->getOutOfVehicle();
  EXPECT_EQ(kit->controlMode, cb::KitControlMode::OnFoot);
  run(9.0);
  EXPECT_EQ(bike->speed(), 0);  // an empty bike rolls to a stop
}

TEST_F(KitWorld, ATrafficVehicleDrivingItselfFollowsItsRoute) {
  // The first point is 30 m straight ahead of the car; the second lies diagonally to the right of
  // it and needs a turn.
  carStatus->route = {{0, 0, 40}, {20, 0, 60}};
  carStatus->setStatus(cb::KitVehicleStatus::AIDriven);
  // It passes close by each point in turn, then heads back to the first (a closed loop).
  std::vector<int> taken;
  // Watches 14 s of driving and notes the route index only when it changes. Heading for point 0,
  // then 1, then 0 again gives {0, 1, 0}; a skipped point or a second lap would give another list.
  for (int i = 0; i < 14 * 60; ++i) {
    engine.runFrame(kFrame);
    if (taken.empty() || taken.back() != carStatus->routeIndex())
      taken.push_back(carStatus->routeIndex());
  }
  EXPECT_EQ(taken, (std::vector<int>{0, 1, 0}));
  EXPECT_GT(car->vehicle()->speedKmh(), 10);
}

}  // namespace
