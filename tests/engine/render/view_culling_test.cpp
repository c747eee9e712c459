#include "engine/render/view_culling.hpp"

#include <gtest/gtest.h>

#include "engine/core/core.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/render_texture.hpp"

namespace {

class Views : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.registerScene("S", [](cb::Scene&) {});
    engine.loadSceneNow("S");
  }
  cb::Camera* camera(cb::CameraClear clear, glm::vec4 rect = {0, 0, 1, 1}) {
    auto* c = engine.createObject("Camera").add<cb::Camera>();
    c->clearFlags = clear;
    c->rect = rect;
    return c;
  }
  cb::Engine engine;
};

TEST_F(Views, OnlyALaterCameraClearingAllOfAnEarlierOnesRectangleHidesIt) {
  using C = cb::CameraClear;
  struct Case {
    C laterClear;
    glm::vec4 laterRect, earlierRect;
    bool hidden;
  } cases[] = {
      {C::Sky, {0, 0, 1, 1}, {0, 0, 1, 1}, true},
      {C::SolidColor, {0, 0, 1, 1}, {0.5f, 0.5f, 0.5f, 0.5f}, true},
      {C::DepthOnly, {0, 0, 1, 1}, {0, 0, 1, 1}, false},
      {C::Nothing, {0, 0, 1, 1}, {0, 0, 1, 1}, false},
      {C::Sky, {0.6f, 0.6f, 0.4f, 0.4f}, {0, 0, 1, 1}, false},  // a picture in the corner
      {C::Sky, {0, 0, 0.5f, 1}, {0.25f, 0, 0.5f, 1}, false},    // half of it shows
  };
  for (const Case& c : cases) {
    cb::Camera* earlier = camera(C::Sky, c.earlierRect);
    cb::Camera* later = camera(c.laterClear, c.laterRect);
    std::vector<bool> hidden = cb::hiddenCameras({earlier, later}, {1280, 720});
    EXPECT_EQ(hidden[0], c.hidden) << static_cast<int>(c.laterClear) << " " << c.laterRect.x;
    EXPECT_FALSE(hidden[1]);
  }
}

TEST_F(Views, PicturesInTexturesNeitherHideTheWindowNorAreHiddenByIt) {
  cb::Camera* map = camera(cb::CameraClear::SolidColor);
  map->targetTexture = cb::makeRenderTexture(64, 64);
  cb::Camera* world = camera(cb::CameraClear::Sky);
  cb::Camera* mapAfter = camera(cb::CameraClear::SolidColor);
  mapAfter->targetTexture = cb::makeRenderTexture(64, 64);
  EXPECT_EQ(cb::hiddenCameras({map, world, mapAfter}, {640, 480}),
            (std::vector<bool>{false, false, false}));
}

TEST_F(Views, ThingsUnderAPixelAcrossTheViewAreTooSmall) {
  // A map 90 m across in 256 pixels, looking straight down: a rider (tall, thin) is under a pixel
  // across from above, a car is several.
  auto& top = engine.createObject("Map");
  top.setPosition({0, 150, 0});
  top.setEulerAngles({90, 0, 0});
  auto* map = top.add<cb::Camera>();
  map->orthographic = true;
  map->orthographicSize = 45;
  cb::ViewScale fromAbove = cb::ViewScale::of(*map, 256);
  auto box = [](glm::vec3 at, glm::vec3 size) {
    return cb::Bounds::fromMinMax(at - size / 2.0f, at + size / 2.0f);
  };
  EXPECT_TRUE(fromAbove.tooSmall(box({10, 1, 10}, {0.5f, 1.8f, 0.4f})));
  EXPECT_FALSE(fromAbove.tooSmall(box({10, 1, 10}, {1.8f, 1.4f, 4.2f})));

  // At street level, 720 pixels tall: the same rider shows near and far down the street, and is
  // lost only a couple of kilometres away.
  auto& eye = engine.createObject("Eye");
  eye.setPosition({0, 2, 0});
  auto* street = eye.add<cb::Camera>();
  cb::ViewScale ahead = cb::ViewScale::of(*street, 720);
  for (float distance : {5.0f, 100.0f, 290.0f})
    EXPECT_FALSE(ahead.tooSmall(box({0, 1, distance}, {0.5f, 1.8f, 0.4f}))) << distance;
  EXPECT_TRUE(ahead.tooSmall(box({0, 1, 2500}, {0.5f, 1.8f, 0.4f})));
  // A box around the eye is never too small.
  EXPECT_FALSE(ahead.tooSmall(box({0, 2, 0}, {0.01f, 0.01f, 0.01f})));
}

}  // namespace
