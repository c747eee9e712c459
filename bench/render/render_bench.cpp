// Frame cost of a city block grid: 2,000 buildings (boxes) and 300 walking people (capsule body
// and head, one shared material, tinted per walker), under SDL's offscreen driver. Each
// benchmark is run twice side by side: drawing, and the same frame with the draw calls skipped
// (everything else — culling, batching, instance upload — still done), so the difference is
// what the draw calls themselves cost. "unique" 1 gives every building its own material, which
// defeats instancing: compare its draw calls and time with "shared" (0); 2 gives every building
// its own mesh too, so each draw also moves to other vertex buffers: compare it with 1.
//
//   bench_render [--screenshot=city.png] [benchmark flags]

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <iostream>
#include <random>
#include <string>

#include "engine/core/core.hpp"
#include "engine/platform/sdl/sdl_platform.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/mesh_merger.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/mesh_shapes.hpp"
#include "engine/render/render_settings.hpp"
#include "engine/render/renderer.hpp"

namespace {

constexpr int kBuildings = 2000;
constexpr int kWalkers = 300;
std::string gScreenshot;

struct Walker : cb::Behaviour {
  glm::vec3 centre{0};
  float radius = 3, speed = 1, phase = 0;
  void update() override {
    phase += speed * static_cast<float>(time().deltaTime) / radius;
    object().setPosition(centre +
                         glm::vec3(std::cos(phase) * radius, 0.9f, std::sin(phase) * radius));
    object().setEulerAngles({0, -glm::degrees(phase), 0});
  }
};

cb::Mesh personMesh() {
  cb::MeshMerger m;
  m.add(cb::makeCapsule(0.28f, 1.4f, 8, 2), glm::mat4(1));
  m.add(cb::makeSphere(0.2f, 8, 5, {0.96f, 0.80f, 0.66f, 1}),
        glm::translate(glm::mat4(1), {0, 0.9f, 0}));
  return m.build();
}

void buildCity(cb::Engine& engine, int unique) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> u(0, 1);
  const glm::vec4 palette[] = {{0.72f, 0.36f, 0.28f, 1},
                               {0.86f, 0.74f, 0.52f, 1},
                               {0.27f, 0.60f, 0.58f, 1},
                               {0.93f, 0.89f, 0.78f, 1},
                               {0.62f, 0.64f, 0.67f, 1}};
  std::vector<cb::MaterialPtr> shared;
  for (const auto& c : palette) shared.push_back(cb::makeMaterial(c));

  auto& ground = engine.createObject("Ground");
  ground.add<cb::MeshRenderer>(cb::share(cb::makePlane({900, 900}, 1, {0.80f, 0.80f, 0.78f, 1})),
                               cb::makeMaterial({1, 1, 1, 1}));
  // Streets between the blocks: one baked mesh of dark strips with white centre lines.
  cb::MeshMerger streets;
  cb::Mesh strip = cb::makeBox({1, 0.02f, 1}, {0.22f, 0.22f, 0.24f, 1});
  cb::Mesh stripe = cb::makeBox({1, 0.02f, 1}, {0.95f, 0.95f, 0.92f, 1});
  for (int i = -25; i <= 25; ++i) {
    float at = i * 16.0f - 8.0f;
    streets.add(strip, glm::scale(glm::translate(glm::mat4(1), {at, 0.01f, 0}), {6, 1, 820}));
    streets.add(strip, glm::scale(glm::translate(glm::mat4(1), {0, 0.012f, at}), {820, 1, 6}));
    streets.add(stripe, glm::scale(glm::translate(glm::mat4(1), {at, 0.03f, 0}), {0.15f, 1, 820}));
  }
  engine.createObject("Streets").add<cb::MeshRenderer>(cb::share(streets.build()),
                                                       cb::makeMaterial({1, 1, 1, 1}));

  auto box = cb::share(cb::makeBox());
  const int columns = 50;
  for (int i = 0; i < kBuildings; ++i) {
    int gx = i % columns - columns / 2, gz = i / columns - 4;
    float height = 5 + 25 * u(rng) * u(rng);
    float w = 8 + 3 * u(rng), d = 8 + 3 * u(rng);
    auto& o = engine.createObject("Building");
    o.setPosition({gx * 16.0f, height * 0.5f, gz * 16.0f});
    o.setLocalScale({w, height, d});
    int k = static_cast<int>(u(rng) * 5) % 5;
    cb::MaterialPtr m =
        unique > 0 ? cb::makeMaterial(palette[k]) : shared[static_cast<std::size_t>(k)];
    auto* r = o.add<cb::MeshRenderer>(unique > 1 ? cb::share(cb::makeBox()) : box, m);
    float shade = 0.9f + 0.1f * u(rng);
    r->color = {shade, shade, shade, 1};
  }

  auto person = cb::share(personMesh());
  auto clothes = cb::makeMaterial({1, 1, 1, 1}, "Clothes");
  for (int i = 0; i < kWalkers; ++i) {
    auto& o = engine.createObject("Walker");
    auto* r = o.add<cb::MeshRenderer>(person, clothes);
    r->color = {0.3f + 0.7f * u(rng), 0.3f + 0.7f * u(rng), 0.3f + 0.7f * u(rng), 1};
    auto* w = o.add<Walker>();
    // On the pavements of the blocks in front of the camera.
    w->centre = {(static_cast<int>(u(rng) * 8) - 4) * 16.0f + 8.0f, 0,
                 (static_cast<int>(u(rng) * 5) - 3) * 16.0f + 8.0f};
    w->radius = 6.5f + u(rng);
    w->speed = 1.0f + u(rng);
    w->phase = 6.283f * u(rng);
  }

  auto& cam = engine.createObject("Camera");
  cam.tag = "MainCamera";
  cam.setPosition({-6, 14, -78});
  cam.lookAt({10, 2, 10});
  auto* c = cam.add<cb::Camera>();
  c->farClipPlane = 600;
  c->fieldOfView = 55;
}

class CityFrame : public benchmark::Fixture {
 public:
  void SetUp(benchmark::State& state) override {
    cb::Log::get().setEcho(false);
    cb::SdlPlatformOptions o;
    o.offscreen = true;
    o.size = {1280, 720};
    o.vsync = false;
    std::string why;
    platform = cb::SdlPlatform::create(o, &why);
    if (!platform) {
      state.SkipWithError(("no GL context: " + why).c_str());
      return;
    }
    platform->setTargetFrameRate(0);
    renderer = cb::Renderer::create(*platform, {}, &why);
    if (!renderer) {
      state.SkipWithError(("no renderer: " + why).c_str());
      return;
    }
    engine = std::make_unique<cb::Engine>();
    engine->addSystem(renderer.get());
    const int unique = static_cast<int>(state.range(0));
    engine->registerScene("City", [&](cb::Scene&) { buildCity(*engine, unique); });
    engine->loadSceneNow("City");
    cb::RenderSettings::current() = cb::RenderSettings::sunny();
    // Uploads and shader warm-up happen before timing.
    for (int i = 0; i < 3; ++i) frame();
    if (!gScreenshot.empty() && unique == 0) {
      renderer->screenshot(gScreenshot);
      gScreenshot.clear();
    }
  }
  void TearDown(benchmark::State&) override {
    engine.reset();
    renderer.reset();
    platform.reset();
  }
  void frame() {
    platform->pumpEvents();
    engine->runFrame(1.0 / 60);
    // Wait for the rasteriser so the wall time holds the whole frame.
    glFinish();
    platform->present();
  }
  void run(benchmark::State& state, bool skip) {
    if (!renderer) return;
    renderer->setDrawCallsSkipped(skip);
    for (auto _ : state) frame();
    const cb::RenderStats& s = renderer->stats();
    state.counters["drawCalls"] = s.drawCalls;
    state.counters["instanced"] = s.instancedDrawCalls;
    state.counters["drawn"] = s.objectsDrawn;
    state.counters["culled"] = s.objectsCulled;
    state.counters["ktris"] = static_cast<double>(s.triangles) / 1000.0;
  }

  std::unique_ptr<cb::SdlPlatform> platform;
  std::unique_ptr<cb::Renderer> renderer;
  std::unique_ptr<cb::Engine> engine;
};

BENCHMARK_DEFINE_F(CityFrame, Draw)(benchmark::State& state) { run(state, false); }
BENCHMARK_DEFINE_F(CityFrame, DrawCallsSkipped)(benchmark::State& state) { run(state, true); }
// Arg 0: buildings share five palette materials; 1: every building has its own; 2: and its own
// mesh.
BENCHMARK_REGISTER_F(CityFrame, Draw)
    ->ArgName("unique")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_REGISTER_F(CityFrame, DrawCallsSkipped)
    ->ArgName("unique")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--screenshot=", 13) == 0) gScreenshot = argv[i] + 13;
    else args.push_back(argv[i]);
  }
  int n = static_cast<int>(args.size());
  benchmark::Initialize(&n, args.data());
  if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
