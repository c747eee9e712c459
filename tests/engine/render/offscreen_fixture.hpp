#pragma once
// A window on SDL's offscreen video driver with the renderer, an engine and an empty scene.
// Skips the test only when no GL context can be made at all; a context without a working
// renderer fails.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/core.hpp"
#include "engine/input/input.hpp"
#include "engine/platform/sdl/sdl_platform.hpp"
#include "engine/render/renderer.hpp"
#include "tests/support/gl_leak_scope.hpp"

class Offscreen : public ::testing::Test {
 protected:
  void SetUp() override {
    cb::Input::get().reset();
    cb::SdlPlatformOptions o;
    o.offscreen = true;
    o.size = size;
    o.vsync = false;
    o.preferDesktopGl = preferDesktopGl;
    std::string why;
    platform = cb::SdlPlatform::create(o, &why);
    if (!platform) GTEST_SKIP() << "no GL context can be made here: " << why;
    platform->setTargetFrameRate(0);
    renderer = cb::Renderer::create(*platform, options, &why);
    ASSERT_TRUE(renderer) << why;
    engine = std::make_unique<cb::Engine>();
    engine->addSystem(renderer.get());
    engine->registerScene("Test", [](cb::Scene&) {});
    engine->loadSceneNow("Test");
  }

  void frame() {
    platform->pumpEvents();
    engine->runFrame(1.0 / 60);
    platform->present();
  }

  glm::ivec2 size{320, 240};
  cb::RendererOptions options;
  bool preferDesktopGl = false;
  testsupport::GlLeakScope driverAllocations;  // spans the window, the context and the draws
  // Destroyed in reverse: the scene, then the renderer, then the context.
  std::unique_ptr<cb::SdlPlatform> platform;
  std::unique_ptr<cb::Renderer> renderer;
  std::unique_ptr<cb::Engine> engine;
};
