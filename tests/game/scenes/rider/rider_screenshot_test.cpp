/*
 * Builds a street scene by hand, walks one rider through the real boarding code and saves a
 * picture partway through it. The scene builder fills the test's local pointers while the scene
 * loads, so they can be used only after that. The test then links rider and bus, raises the
 * boarding flag and runs frames until status and animation show the wanted pose. Without a GL
 * context it skips, since there is nothing to draw with.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/runtime.hpp"
#include "engine/core/core.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/rigid_body.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/mesh_shapes.hpp"
#include "engine/render/render_settings.hpp"
#include "game/level/getting_into_car.hpp"
#include "game/scenes/buses/bus_builder.hpp"
#include "game/scenes/rider/rider_builder.hpp"
#include "tests/support/offscreen_run.hpp"

namespace {

namespace fs = std::filesystem;

// A rider stepping in through the open middle door of a city bus, with a second one waiting on
// the pavement, drawn offscreen. The picture goes to $CITYBUS_BOARDING_SHOTS when set (that is
// how docs/screenshots/boarding.png is made).
TEST(RiderScreenshot, RiderAtTheBusDoorMidBoarding) {
  testsupport::OffscreenRun offscreen("boarding-shots");
  if (!offscreen.drawing()) GTEST_SKIP() << "no GL context on this machine";
  app::Runtime& run = offscreen.run();
  fs::path out = offscreen.shotsDir("CITYBUS_BOARDING_SHOTS");

  game::BusObjects bus;
  cb::SceneObject* rider = nullptr;
  cb::SceneObject* waiting = nullptr;
  run.engine().registerScene("Boarding", [&](cb::Scene& s) {
    cb::RenderSettings::current() = cb::RenderSettings::sunny();
    cb::SceneObject& ground = s.create("Ground");
    ground.add<cb::MeshRenderer>(cb::share(cb::makePlane({200, 200}, 4)),
                                 cb::makeMaterial({0.30f, 0.31f, 0.33f, 1}, "asphalt"));
    cb::SceneObject& slab = s.create("GroundCollider", &ground);
    // The box is 1 high and centred 0.5 below its parent, so its top face is level with the drawn
    // plane.
    slab.setLocalPosition({0, -0.5f, 0});
    slab.add<cb::BoxCollider>()->size = {200, 1, 200};
    cb::SceneObject& kerb = s.create("Pavement");
    kerb.setPosition({5.5f, 0.01f, 0});
    kerb.add<cb::MeshRenderer>(cb::share(cb::makeBox({5, 0.02f, 30})),
                               cb::makeMaterial({0.62f, 0.60f, 0.56f, 1}, "pavement"));
    bus = game::buildBus(s, 0, 0, {0, 0.02f, 0}, 0);
    bus.vehicle->makeEngineSound = false;
    rider = &game::buildRider(s, 3);
    rider->setPosition({3.4f, 0, 1.4f});
    waiting = &game::buildRider(s, 11);
    waiting->setPosition({3.6f, 0, -3.2f});
    waiting->setEulerAngles({0, 150, 0});
    cb::SceneObject& cam = s.create("Main Camera");
    cam.tag = "MainCamera";
    cam.setPosition({8.0f, 2.2f, -3.2f});
    cam.lookAt({2.2f, 1.1f, 0.2f});
    cam.add<cb::Camera>()->farClipPlane = 300;
  });
  ASSERT_TRUE(run.engine().loadSceneNow("Boarding"));
  for (int i = 0; i < 10; ++i) run.frame();

  auto* boarding = rider->get<game::GettingIntoCar>();
  // Kinematic, so that forces and contacts can't shift the bus while the rider climbs in.
  bus.root->get<cb::RigidBody>()->setKinematic(true);
  boarding->carComponents = bus.car;
  bus.car->CheckNearDoor(rider);
  boarding->gettingOnCar = true;
  // Up to the first step in through the open door.
  auto* anim = rider->get<cb::Animator>();
  // The status turns to inCar before the pose is right, so the animation must also pass 0.38 of
  // its length. The limit of 1200 frames keeps a rider who never gets in from hanging the test;
  // the status assertion below then fails.
  for (int i = 0; i < 1200; ++i) {
    if (boarding->playerCarStatus == game::PlayerCarStatus::inCar &&
        anim->currentStateInfo(0).normalizedTime > 0.38f)
      break;
    run.frame();
  }
  ASSERT_EQ(boarding->playerCarStatus, game::PlayerCarStatus::inCar);
  ASSERT_TRUE(run.renderer()->screenshot((out / "boarding.png").string()));
}

}  // namespace
