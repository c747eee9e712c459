#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/camera.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh_merger.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/mesh_shapes.hpp"
#include "engine/render/render_settings.hpp"
#include "packages/minimap/map_framing.hpp"
#include "packages/minimap/map_layer.hpp"
#include "packages/minimap/map_plan.hpp"
#include "tests/engine/render/offscreen_fixture.hpp"

namespace {

// A red slab of scenery under a plan, and a window camera straight above that sees nothing but
// the plan's ground: whatever red the window shows comes from the plan's picture.
class PlanDrawn : public Offscreen {
 protected:
  void SetUp() override {
    Offscreen::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    cb::RenderSettings::current() = cb::RenderSettings::sunny();
    auto& slabObject = engine->createObject("Slab");
    auto material = cb::makeMaterial({1, 0, 0, 1}, "Slab");
    material->unlit = true;
    slabObject.add<cb::MeshRenderer>(cb::share(cb::makeBox({10, 1, 10})), material);
    cb::putInMapPlan(slabObject);
    slab = &slabObject;

    auto& planObject = engine->createObject("MapPlan");
    plan = planObject.add<cb::MapPlan>();
    // Off the origin, so that a plan drawn or laid out off its place shows.
    plan->boundsMin = {-10, -10};
    plan->boundsMax = {30, 30};
    plan->height = 50;
    plan->textureSize = 128;
    plan->background = {0, 0.8f, 0, 1};

    auto& view = engine->createObject("Camera");
    cb::MapPose pose = cb::topDownPose({0, 0, 0}, {0, 0, 1}, 60, false);
    view.setPositionAndRotation(pose.position, pose.rotation);
    window = view.add<cb::Camera>();
    window->orthographic = true;
    window->orthographicSize = 22;
    window->farClipPlane = 200;
    window->cullingMask = 1 << cb::kMapOnlyLayer;
  }

  // The window's colour over a ground point.
  glm::ivec3 over(float x, float z) {
    cb::Image img = renderer->readFrame();
    glm::vec3 s = window->worldToScreenPoint({x, 0, z}, size);
    const std::uint8_t* p =
        img.pixel(std::clamp(static_cast<int>(s.x), 0, img.width - 1),
                  std::clamp(static_cast<int>(s.y), 0, img.height - 1));
    return {p[0], p[1], p[2]};
  }
  static bool red(glm::ivec3 c) { return c.r > 200 && c.g < 60; }
  static bool background(glm::ivec3 c) { return c.g > 150 && c.r < 60; }

  cb::SceneObject* slab = nullptr;
  cb::MapPlan* plan = nullptr;
  cb::Camera* window = nullptr;
};

TEST_F(PlanDrawn, OnceWhenSwitchedOnAndAgainOnlyWhenAskedFor) {
  frame();
  EXPECT_EQ(renderer->stats().cameras, 1) << "the scene's first frame goes by without the plan";
  EXPECT_EQ(plan->framesDrawn(), 0);
  frame();
  EXPECT_EQ(renderer->stats().cameras, 2) << "the plan and the window";
  EXPECT_EQ(plan->framesDrawn(), 1);
  EXPECT_TRUE(red(over(0, 0))) << "the slab, from the plan";
  EXPECT_TRUE(background(over(15, 15)));

  // The plan is not drawn again, so it keeps the slab where it was when it was drawn.
  slab->setPosition({14, 0, 14});
  for (int i = 0; i < 5; ++i) {
    frame();
    EXPECT_EQ(renderer->stats().cameras, 1) << "frame " << i;
  }
  EXPECT_EQ(plan->framesDrawn(), 1);
  EXPECT_TRUE(red(over(0, 0)));

  plan->redraw();
  frame();
  EXPECT_EQ(renderer->stats().cameras, 2);
  EXPECT_TRUE(background(over(0, 0)));
  EXPECT_TRUE(red(over(15, 15)));
  frame();
  EXPECT_EQ(renderer->stats().cameras, 1);
  EXPECT_EQ(plan->framesDrawn(), 2);
}

// Tile sides in pixels for the 128-pixel plan: even tiles, and tiles the picture's side does
// not divide into (the last row and column narrower).
class PlanInTiles : public PlanDrawn, public ::testing::WithParamInterface<int> {
 protected:
  // Frames until the plan camera has been on and is off again.
  int drawUntilDone() {
    int frames = 0;
    for (bool seen = false; frames < 100;) {
      frame();
      ++frames;
      const bool on = renderer->stats().cameras == 2;
      if (seen && !on) break;
      seen = seen || on;
    }
    return frames;
  }
};

TEST_P(PlanInTiles, OneTileAFrameMakesThePictureDrawnWhole) {
  if (IsSkipped()) return;
  // Turned off the axes, so that the slab's edges cross the tiles' borders at a slant.
  slab->setEulerAngles({0, 30, 0});
  plan->tileSize = GetParam();
  const int perSide = (128 + GetParam() - 1) / GetParam();
  EXPECT_EQ(drawUntilDone(), perSide * perSide + 2)
      << "the scene's first frame, a frame a tile, then the camera is off";
  EXPECT_EQ(plan->tiles(), glm::ivec2(perSide));
  EXPECT_EQ(plan->framesDrawn(), perSide * perSide);
  cb::Image tiled = renderer->readFrame();

  plan->tileSize = 128;
  plan->redraw();
  EXPECT_EQ(drawUntilDone(), 2);
  cb::Image whole = renderer->readFrame();
  ASSERT_EQ(tiled.rgba.size(), whole.rgba.size());
  int differ = 0, redPixels = 0;
  for (std::size_t i = 0; i < whole.rgba.size(); i += 4) {
    for (int k = 0; k < 3; ++k)
      if (std::abs(tiled.rgba[i + k] - whole.rgba[i + k]) > 2) {
        ++differ;
        break;
      }
    redPixels += red({whole.rgba[i], whole.rgba[i + 1], whole.rgba[i + 2]});
  }
  EXPECT_GT(redPixels, 100) << "the slab shows";
  EXPECT_EQ(differ, 0) << "pixels of the tiled picture unlike the whole one";
}

INSTANTIATE_TEST_SUITE_P(Sides, PlanInTiles, ::testing::Values(64, 48, 16));

// The plan's depth buffer goes once the picture is drawn (the renderer frees it when it next
// sweeps); drawn again, the plan has one again, so what stands higher still hides what is under it.
TEST_F(PlanDrawn, DrawnAgainAfterItsDepthWentStillHidesWhatLiesUnder) {
  if (IsSkipped()) return;
  // A blue roof over a wide yellow base in one mesh, the roof's triangles first: drawn without
  // a depth test, the base would cover it.
  cb::MeshMerger merger;
  merger.add(cb::makeBox({4, 1, 4}), glm::translate(glm::mat4(1), {0, 3, 0}), {0, 0, 1, 1});
  merger.add(cb::makeBox({8, 1, 8}), glm::mat4(1), {1, 1, 0, 1});
  auto& house = engine->createObject("House");
  house.setPosition({18, 0, 12});
  auto material = cb::makeMaterial({1, 1, 1, 1}, "House");
  material->unlit = true;
  house.add<cb::MeshRenderer>(cb::share(merger.build()), material);
  cb::putInMapPlan(house);
  auto blue = [](glm::ivec3 c) { return c.b > 200 && c.r < 60 && c.g < 60; };
  auto yellow = [](glm::ivec3 c) { return c.r > 200 && c.g > 200 && c.b < 60; };
  frame();
  frame();
  EXPECT_TRUE(blue(over(18, 12)));
  for (int i = 0; i < 320; ++i) frame();
  plan->redraw();
  frame();
  frame();
  glm::ivec3 top = over(18, 12);
  EXPECT_TRUE(blue(top)) << "the roof over the base: " << top.r << " " << top.g << " " << top.b;
  EXPECT_TRUE(yellow(over(21, 15)));
}

TEST_F(PlanDrawn, LeavesOutWhatIsNotScenery) {
  auto& carObject = engine->createObject("Car");
  carObject.setPosition({20, 0, -5});
  auto material = cb::makeMaterial({0, 0, 1, 1}, "Car");
  material->unlit = true;
  carObject.add<cb::MeshRenderer>(cb::share(cb::makeBox({6, 1, 6})), material);
  frame();
  frame();
  glm::ivec3 c = over(20, -5);
  EXPECT_TRUE(background(c)) << c.r << " " << c.g << " " << c.b;
  EXPECT_TRUE(red(over(0, 0)));
}

}  // namespace
