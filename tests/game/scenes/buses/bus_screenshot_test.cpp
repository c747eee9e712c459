/*
 * Draws three buses offscreen, opens their front doors, saves one wide picture and a close-up of
 * each, then counts yellow samples in a last wide frame. The scene builder fills the bus list that
 * the later steps use, and the camera has to be back at the wide view before the count.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/runtime.hpp"
#include "engine/core/core.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/mesh_shapes.hpp"
#include "engine/render/render_settings.hpp"
#include "game/scenes/buses/bus_builder.hpp"
#include "tests/support/offscreen_run.hpp"

namespace {

namespace fs = std::filesystem;

// The three buses one behind the other, their front doors open, drawn offscreen. The
// picture goes to $CITYBUS_BUS_SHOTS when set (that is how docs/screenshots/buses.png is made).
TEST(BusScreenshots, DrawsTheThreeBusesSideBySide) {
  testsupport::OffscreenRun offscreen("bus-shots");
  if (!offscreen.drawing()) GTEST_SKIP() << "no GL context on this machine";
  app::Runtime& run = offscreen.run();
  fs::path out = offscreen.shotsDir("CITYBUS_BUS_SHOTS");

  // Declared outside the builder, which fills it by reference; a bus's index is its mode.
  std::vector<game::BusObjects> buses;
  run.engine().registerScene("BusLineUp", [&](cb::Scene& s) {
    cb::RenderSettings::current() = cb::RenderSettings::sunny();
    cb::SceneObject& ground = s.create("Ground");
    ground.add<cb::MeshRenderer>(cb::share(cb::makePlane({200, 200}, 4)),
                                 cb::makeMaterial({0.30f, 0.31f, 0.33f, 1}, "asphalt"));
    cb::SceneObject& slab = s.create("GroundCollider", &ground);
    // The drawn plane has no thickness to stand on; this slab's top, at -0.5 + 0.5, lies level
    // with it at y = 0.
    slab.setLocalPosition({0, -0.5f, 0});
    slab.add<cb::BoxCollider>()->size = {200, 1, 200};
    for (int mode = 0; mode < 3; ++mode) {
      // Staggers the buses 4 sideways and 13.5 along: z is 14, 0.5 and -13 for modes 0, 1 and 2.
      buses.push_back(game::buildBus(s, mode, 0, {mode * 4.0f, 0.02f, 14.0f - mode * 13.5f}, 0));
      buses.back().vehicle->makeEngineSound = false;
    }
    cb::SceneObject& cam = s.create("Main Camera");
    cam.tag = "MainCamera";
    cam.setPosition({28, 5.5f, 11});
    cam.lookAt({2, 1.0f, 1.8f});
    cam.add<cb::Camera>()->farClipPlane = 400;
  });
  ASSERT_TRUE(run.engine().loadSceneNow("BusLineUp"));
  for (int i = 0; i < 10; ++i) run.frame();
  for (const game::BusObjects& b : buses) b.doors[0].animator->setTrigger("open");
  // The trigger only starts the doors moving; these frames let the animation play before the
  // picture is taken.
  for (int i = 0; i < 70; ++i) run.frame();
  ASSERT_TRUE(run.renderer()->screenshot((out / "buses.png").string()));
  // A close look at each from its front corner on the kerb side.
  const char* closeUps[] = {"buses-city.png", "buses-school.png", "buses-coach.png"};
  // File names are picked by mode, so their order must match the order of building.
  for (int mode = 0; mode < 3; ++mode) {
    cb::SceneObject& bus = *buses[static_cast<std::size_t>(mode)].root.get();
    cb::SceneObject* cam = cb::Camera::main() ? &cb::Camera::main()->object() : nullptr;
    ASSERT_NE(cam, nullptr);
    // The offset is in the bus's own space, so each gets the same view: an unrotated bus at (4,
    // 0.02, 0.5) puts the camera at (11, 3.22, 10.5).
    cam->setPosition(bus.transformPoint({7, 3.2f, 10}));
    cam->lookAt(bus.transformPoint({0, 1.4f, 1}));
    run.frame();
    ASSERT_TRUE(run.renderer()->screenshot((out / closeUps[mode]).string()));
    // The same wide view as in the builder; the two must be kept alike.
    cam->setPosition({28, 5.5f, 11});
    cam->lookAt({2, 1.0f, 1.8f});
  }
  // Without this frame the pixels read back would still be the last close-up.
  run.frame();

  // The school bus in the middle shows its yellow.
  cb::Image frame = run.renderer()->readFrame();
  ASSERT_GT(frame.width, 0);
  int yellow = 0;
  // Samples every eighth pixel both ways, so each hit stands for about 64 pixels and the limit of
  // 40 for some 2,560.
  for (int y = 0; y < frame.height; y += 8)
    for (int x = 0; x < frame.width; x += 8) {
      auto* p = frame.pixel(x, y);
      // Adds 1 for a match. Low blue is what tells yellow from white or grey: (230, 170, 30)
      // counts, (255, 255, 255) does not.
      yellow += p[0] > 180 && p[1] > 130 && p[2] < 80;
    }
  EXPECT_GT(yellow, 40);
}

}  // namespace
