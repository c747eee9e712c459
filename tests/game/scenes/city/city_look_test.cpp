// The city drawn offscreen, from above and from a bus driver's seat, by day and by night. The
// pictures go to the build folder for looking at; the test checks what must show in them.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "app/runtime.hpp"
#include "engine/core/core.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/render_settings.hpp"
#include "game/scenes/city/city_builder.hpp"
#include "tests/support/offscreen_run.hpp"

namespace {

struct View {
  const char* name;
  glm::vec3 eye, target;  // (0, 0, 0) eye: the preview's own camera
  bool night;
};

glm::vec3 at(const cb::Image& img, float fx, float fy) {
  auto* p = const_cast<cb::Image&>(img).pixel(static_cast<int>(fx * (img.width - 1)),
                                              static_cast<int>(fy * (img.height - 1)));
  return glm::vec3(p[0], p[1], p[2]) / 255.0f;
}

TEST(CityLook, DrawsTheCityFromAboveAndFromTheStreet) {
  cb::Log::get().setEcho(false);
  testsupport::OffscreenRun offscreen("city-look");
  if (!offscreen.drawing()) GTEST_SKIP() << "no GL context on this machine";
  app::Runtime& run = offscreen.run();
  run.engine().registerScene("CityPreview", game::buildCityPreview);
  ASSERT_TRUE(run.engine().loadSceneNow("CityPreview"));

  game::CityPlan plan = game::makeCityPlan(1);
  // A point in a kerb place's frame: `right` metres towards its kerb, `ahead` along the traffic.
  auto near = [](const game::KerbPlace& p, float right, float ahead, float up) {
    float h = glm::radians(p.heading);
    glm::vec2 f{std::sin(h), std::cos(h)}, r{std::cos(h), -std::sin(h)};
    glm::vec2 q = p.position + f * ahead + r * right;
    return glm::vec3(q.x, up, q.y);
  };
  // The driver's seat of a bus in the second lane, a stop ahead on the kerb side.
  const game::KerbPlace& stop = plan.stops[1].place;
  const game::KerbPlace& station = plan.stations[0];
  const game::KerbPlace& gate = plan.gates[0];
  game::KerbPlace crossing = plan.placeOn(6, 272, true, 1);  // towards the lights at (0, 0)
  const View views[] = {
      {"city-overview", {}, {}, false},
      {"city-street", near(stop, -3.5f, -30, 2.5f), near(stop, -1.5f, 40, 2.0f), false},
      {"city-night", near(stop, -3.5f, -45, 2.5f), near(stop, -2.5f, 40, 2.2f), true},
      {"city-crossing", near(crossing, 0, -10, 2.5f), near(crossing, 0.5f, 40, 2.5f), false},
      {"city-stop", near(stop, -7, -14, 4.0f), near(stop, 3, 0, 1.0f), false},
      {"city-station", near(station, -6, -32, 6.0f), near(station, 8, 0, 1.5f), false},
      {"city-gate", near(gate, -8, -18, 7.0f), near(gate, 8, 0, 1.0f), false},
      {"city-toll", {118, 5, -4.5f}, {150, 2.5f, 0}, false},
      {"city-plaza", {-104, 22, -4}, {-50, 0, 50}, false},
      {"city-birdseye", {-175, 120, -235}, {10, 0, 30}, false},
  };
  cb::SceneObject* cam = run.engine().findByPath("/Camera");
  ASSERT_NE(cam, nullptr);
  cb::RenderSettings day = cb::RenderSettings::current();
  glm::vec3 home = cam->position();
  glm::quat homeRot = cam->rotation();
  const char* out = CITY_SHOT_DIR;
  for (const View& v : views) {
    if (v.eye == glm::vec3(0)) cam->setPositionAndRotation(home, homeRot);
    else {
      cam->setPosition(v.eye);
      cam->lookAt(v.target);
    }
    // High views keep the preview's far fog; street views get the game's own sky.
    bool high = v.eye == glm::vec3(0) || v.eye.y > 50;
    cb::RenderSettings::current() = v.night ? cb::RenderSettings::night()
                                    : high  ? day
                                            : cb::RenderSettings::sunny();
    for (int i = 0; i < 3; ++i) run.frame();
    auto t0 = std::chrono::steady_clock::now();
    const int frames = 30;
    for (int i = 0; i < frames; ++i) run.frame();
    double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() /
        frames;
    // The same frames without their draw calls: what the CPU spends on the frame.
    run.renderer()->setDrawCallsSkipped(true);
    t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) run.frame();
    double cpu =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() /
        frames;
    run.renderer()->setDrawCallsSkipped(false);
    run.frame();
    const cb::RenderStats& st = run.renderer()->stats();
    std::printf(
        "%-14s %6.2f ms/frame (%5.2f ms without draw calls)  draws %d  objects %d  culled %d  "
        "triangles %lld\n",
        v.name, ms, cpu, st.drawCalls, st.objectsDrawn, st.objectsCulled,
        static_cast<long long>(st.triangles));
    std::string file = std::string(out) + "/" + v.name + ".png";
    ASSERT_TRUE(run.renderer()->screenshot(file)) << file;
    cb::Image img = run.renderer()->readFrame();
    if (!v.night && (v.eye == glm::vec3(0) || v.eye.y < 3)) {
      glm::vec3 sky = at(img, 0.5f, 0.02f);
      EXPECT_GT(sky.b, sky.r) << v.name << ": the sky is blue at the top";
    }
  }
}

}  // namespace
