#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstring>
#include <filesystem>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/camera.hpp"
#include "engine/render/frustum.hpp"
#include "engine/render/mesh_chunks.hpp"
#include "engine/render/mesh_merger.hpp"
#include "engine/render/line_renderer.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/mesh_shapes.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/render_settings.hpp"
#include "engine/render/render_settings.hpp"
#include "engine/render/render_texture.hpp"
#include "offscreen_fixture.hpp"

namespace {

using glm::vec3;
using glm::vec4;

struct Pixel {
  int r, g, b;
  int brightness() const { return r + g + b; }
};

Pixel at(const cb::Image& img, glm::vec2 p) {
  int x = std::clamp(static_cast<int>(p.x), 0, img.width - 1),
      y = std::clamp(static_cast<int>(p.y), 0, img.height - 1);
  const std::uint8_t* px = &img.rgba[(static_cast<std::size_t>(y) * img.width + x) * 4];
  return {px[0], px[1], px[2]};
}

void quad(cb::DrawList2D& list, glm::vec2 lo, glm::vec2 hi, vec4 color,
          const std::shared_ptr<const cb::Image>& image = nullptr, bool alphaOnly = false) {
  const glm::vec2 corners[4] = {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}};
  const glm::vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  list.quad(corners, uvs, color, image, {0, 0, -1, -1}, alphaOnly);
}

class RenderScene : public Offscreen {
 protected:
  void SetUp() override {
    size = {480, 320};
    Offscreen::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    cb::RenderSettings::current() = cb::RenderSettings::sunny();
    auto& cam = engine->createObject("Camera");
    cam.tag = "MainCamera";
    cam.setPosition({0, 6, -12});
    cam.lookAt({0, 1, 0});
    camera = cam.add<cb::Camera>();
  }
  cb::MeshRenderer* place(const cb::MeshPtr& mesh, const cb::MaterialPtr& material, vec3 position,
                          vec4 tint = {1, 1, 1, 1}) {
    auto& o = engine->createObject("Piece");
    o.setPosition(position);
    auto* r = o.add<cb::MeshRenderer>(mesh, material);
    r->color = tint;
    return r;
  }
  glm::vec2 screenOf(vec3 world) const {
    return glm::vec2(camera->worldToScreenPoint(world, size));
  }

  cb::Camera* camera = nullptr;
};

// Three tinted boxes sharing one mesh and one material on a ground plane, a yellow quad in the
// top left, and a font-like quad whose atlas has coverage only in its top half.
TEST_F(RenderScene, LitBoxesOnGroundWithOverlayLookRightAndBatch) {
  auto white = cb::makeMaterial({1, 1, 1, 1}, "Shared");
  auto box = cb::share(cb::makeBox({2, 2, 2}));
  place(cb::share(cb::makePlane({40, 40}, 1, {0.55f, 0.56f, 0.58f, 1})), white, {0, 0, 0});
  const struct {
    vec3 position;
    vec4 tint;
    int hue;  // the channel that must lead
  } boxes[] = {{{-3.5f, 1, 0}, {0.85f, 0.25f, 0.2f, 1}, 0},
               {{0, 1, 0}, {0.3f, 0.75f, 0.35f, 1}, 1},
               {{3.5f, 1, 0}, {0.25f, 0.4f, 0.9f, 1}, 2}};
  for (const auto& b : boxes) place(box, white, b.position, b.tint);

  cb::DrawList2D overlay;
  quad(overlay, {10, 10}, {60, 40}, {1, 0.9f, 0, 1});
  auto atlas = std::make_shared<cb::Image>(1, 2);
  atlas->pixel(0, 0)[3] = 255;  // top row covered
  atlas->pixel(0, 1)[3] = 0;
  quad(overlay, {400, 10}, {440, 90}, {1, 0, 1, 1}, atlas, true);
  renderer->addOverlay(&overlay);

  frame();
  cb::Image img = renderer->readFrame();
  ASSERT_EQ(img.width, size.x);
  ASSERT_EQ(img.height, size.y);

  const cb::RenderStats& s = renderer->stats();
  // Ground, the three boxes in one instanced call, the sky, two overlay commands.
  EXPECT_EQ(s.drawCalls, 5);
  EXPECT_EQ(s.instancedDrawCalls, 1);
  EXPECT_EQ(s.objectsDrawn, 4);
  EXPECT_EQ(s.cameras, 1);

  Pixel sky = at(img, {240, 2});
  EXPECT_GT(sky.b, sky.r);  // blue sky at the top
  for (const auto& b : boxes) {
    SCOPED_TRACE(b.hue);
    Pixel top = at(img, screenOf(b.position + vec3(0, 1, 0.2f)));
    Pixel front = at(img, screenOf(b.position + vec3(0, 0, -1)));
    for (const Pixel& p : {top, front}) {
      int lead = b.hue == 0 ? p.r : b.hue == 1 ? p.g : p.b;
      EXPECT_GT(lead, (p.r + p.g + p.b - lead) / 2 + 20) << p.r << "," << p.g << "," << p.b;
    }
    // The top faces the sun more squarely than the front does.
    EXPECT_GT(top.brightness(), front.brightness() + 15);
  }
  Pixel ground = at(img, screenOf({0, 0, -7}));
  EXPECT_NEAR(ground.r, ground.g, 20);
  EXPECT_GT(ground.brightness(), 150);

  Pixel yellow = at(img, {35, 25});
  EXPECT_GT(yellow.r, 240);
  EXPECT_GT(yellow.g, 220);
  EXPECT_LT(yellow.b, 20);
  Pixel covered = at(img, {420, 20}), uncovered = at(img, {420, 80});
  EXPECT_GT(covered.r, 240);
  EXPECT_GT(covered.b, 240);
  EXPECT_LT(covered.g, 20);
  EXPECT_FALSE(uncovered.r > 240 && uncovered.b > 240 && uncovered.g < 20);

  auto dir = std::filesystem::path(CB_TEST_OUTPUT_DIR);
  std::filesystem::create_directories(dir);
  std::string path = (dir / "render_boxes.png").string();
  ASSERT_TRUE(renderer->screenshot(path));
  int w = 0, h = 0, n = 0;
  stbi_uc* png = stbi_load(path.c_str(), &w, &h, &n, 4);
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(w, size.x);
  EXPECT_EQ(h, size.y);
  EXPECT_EQ(0, std::memcmp(png, img.rgba.data(), img.rgba.size()));
  stbi_image_free(png);
}

// Fog by distance per pixel: a huge ground plane (whose corners are far off) stays clear near
// the camera, while a tower past the fog's end is only fog (and so is left out).
TEST_F(RenderScene, FogHidesTheDistanceButNotTheNearGround) {
  cb::RenderSettings& rs = cb::RenderSettings::current();
  rs.fogMode = cb::FogMode::Linear;
  rs.fogStart = 100;
  rs.fogEnd = 400;
  place(cb::share(cb::makePlane({2000, 2000}, 1, {0.5f, 0.5f, 0.5f, 1})),
        cb::makeMaterial({1, 1, 1, 1}), {0, 0, 0});
  place(cb::share(cb::makeBox({60, 200, 10})), cb::makeMaterial({0.9f, 0.2f, 0.1f, 1}),
        {0, 100, 450});
  frame();
  cb::Image img = renderer->readFrame();
  Pixel near = at(img, screenOf({0, 0, -6}));
  EXPECT_NEAR(near.r, near.b, 12) << "near ground tinted by fog: " << near.r << "," << near.g << ","
                                  << near.b;
  Pixel far = at(img, screenOf({0, 20, 445}));
  glm::ivec3 fog = glm::ivec3(rs.fogColor * 255.0f + 0.5f);
  EXPECT_NEAR(far.r, fog.r, 3);
  EXPECT_NEAR(far.g, fog.g, 3);
  EXPECT_NEAR(far.b, fog.b, 3);
  // Wholly past the fog's end, in fog the sky's colour at the horizon: not drawn at all.
  EXPECT_EQ(renderer->stats().objectsCulled, 1);

  // A camera that leaves the fog out (a map's) sees the tower in its own red.
  camera->fog = false;
  frame();
  EXPECT_EQ(renderer->stats().objectsCulled, 0);
  Pixel clear = at(renderer->readFrame(), screenOf({0, 20, 445}));
  EXPECT_GT(clear.r, clear.g + 60) << clear.r << "," << clear.g << "," << clear.b;
}

// A two-texel image on a wall: its left half red, its right half blue, then scrolled by half
// a repeat, then repainted; and a half-transparent pane in front of part of it.
TEST_F(RenderScene, TexturesTileScrollReuploadAndGlassBlends) {
  auto image = std::make_shared<cb::Image>(2, 1);
  auto paint = [&](glm::u8vec3 left, glm::u8vec3 right) {
    std::memcpy(image->pixel(0, 0), &left, 3);
    std::memcpy(image->pixel(1, 0), &right, 3);
    image->version++;
  };
  paint({255, 0, 0}, {0, 0, 255});
  auto poster = cb::makeMaterial({1, 1, 1, 1});
  poster->texture = image;
  poster->unlit = true;
  // Faces the camera at z = 0: its -z side, 8 m wide, 4 m high.
  place(cb::share(cb::makeBox({8, 4, 0.2f})), poster, {0, 2, 0});
  auto glassMaterial = cb::makeMaterial({1, 1, 1, 0.5f});
  glassMaterial->transparent = true;
  glassMaterial->unlit = true;
  place(cb::share(cb::makeBox({1.5f, 1.5f, 0.1f})), glassMaterial, {2, 3, -2});

  // The camera looks along +z: world -x is on its left, and the image must not come out mirrored.
  const glm::vec2 leftQuarter = screenOf({-2, 1.5f, -0.11f}),
                  rightQuarter = screenOf({2, 1.2f, -0.11f});
  auto expectColours = [&](const char* when, bool redOnLeft) {
    SCOPED_TRACE(when);
    frame();
    cb::Image img = renderer->readFrame();
    Pixel l = at(img, leftQuarter), r = at(img, rightQuarter);
    EXPECT_EQ(l.r > l.b, redOnLeft) << l.r << "," << l.g << "," << l.b;
    EXPECT_EQ(r.r > r.b, !redOnLeft) << r.r << "," << r.g << "," << r.b;
  };
  expectColours("as painted", true);
  poster->textureOffset = {0.5f, 0};
  expectColours("scrolled by half", false);
  paint({0, 0, 255}, {255, 0, 0});
  expectColours("repainted", true);
  EXPECT_EQ(renderer->stats().textureUploads, 1);

  // Behind the glass, blue shows through white at half strength.
  frame();
  Pixel behind = at(renderer->readFrame(), screenOf({2, 3, -2.1f}));
  EXPECT_GT(behind.r, 100);
  EXPECT_LT(behind.r, 160);
  EXPECT_GT(behind.b, 240);
}

TEST_F(RenderScene, ObjectsOutOfViewAreCulledAndNotDrawn) {
  auto material = cb::makeMaterial({0.9f, 0.1f, 0.1f, 1});
  auto box = cb::share(cb::makeBox());
  place(box, material, {0, 1, -30});  // behind the camera
  place(box, material, {200, 1, 0});  // far off to the side
  place(box, material, {0, 1, 0});    // in view
  frame();
  EXPECT_EQ(renderer->stats().objectsCulled, 2);
  EXPECT_EQ(renderer->stats().objectsDrawn, 1);
  EXPECT_EQ(renderer->stats().drawCalls, 2);  // the box and the sky
}

// Detail with a draw distance: left out by a perspective view once the nearest point of its box
// is farther off, kept within it (however far its centre is), and kept by a map looking down.
TEST_F(RenderScene, DrawDistanceDropsDetailFromFarPerspectiveViewsOnly) {
  auto material = cb::makeMaterial({0.9f, 0.1f, 0.1f, 1});
  // The camera stands 12 m before z = 0; a 40 m long box whose near end is 10 m off.
  place(cb::share(cb::makeBox({2, 2, 40})), material, {0, 1, 18})->drawDistance = 20;
  place(cb::share(cb::makeBox()), material, {0, 1, 30})->drawDistance = 30;  // about 42 m off
  place(cb::share(cb::makeBox()), material, {3, 1, 0});  // no limit
  frame();
  EXPECT_EQ(renderer->stats().objectsDrawn, 2);
  EXPECT_EQ(renderer->stats().objectsCulled, 1);

  camera->orthographic = true;
  camera->orthographicSize = 40;
  frame();
  EXPECT_EQ(renderer->stats().objectsDrawn, 3);
  EXPECT_EQ(renderer->stats().objectsCulled, 0);
}

// A thing in a near form (red) and a plainer far one (green) on one object, the two given one box:
// a perspective view draws exactly one of them on either side of the switch, right up to it,
// and a map looking down draws the near form only.
TEST_F(RenderScene, NearAndFarFormsSwitchOverInOneFrameAndMapsShowTheNearForm) {
  cb::Mesh nearForm = cb::makeBox({2, 2, 2}), farForm = cb::makeBox({1.6f, 1.6f, 1.6f});
  cb::shareBounds({&nearForm, &farForm});
  EXPECT_EQ(farForm.bounds.min, nearForm.bounds.min);
  EXPECT_EQ(farForm.bounds.max, nearForm.bounds.max);
  auto& thing = engine->createObject("Thing");
  thing.add<cb::MeshRenderer>(cb::share(std::move(nearForm)),
                              cb::makeMaterial({0.9f, 0.1f, 0.1f, 1}))
      ->drawDistance = 30;
  thing.add<cb::MeshRenderer>(cb::share(std::move(farForm)),
                              cb::makeMaterial({0.1f, 0.9f, 0.1f, 1}))
      ->drawFrom = 30;
  // The eye is at (0, 6, -12); the box's nearest point is 30 m off when its centre is at z 18.7.
  const struct {
    float z;
    bool nearShown;
  } cases[] = {{5, true}, {18.6f, true}, {18.9f, false}, {40, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.z);
    thing.setPosition({0, 1, c.z});
    frame();
    EXPECT_EQ(renderer->stats().objectsDrawn, 1);
    EXPECT_EQ(renderer->stats().objectsCulled, 1);
    Pixel p = at(renderer->readFrame(), screenOf({0, 1, c.z}));
    EXPECT_EQ(p.r > p.g, c.nearShown) << p.r << "," << p.g << "," << p.b;
  }

  camera->orthographic = true;
  camera->orthographicSize = 40;
  frame();
  EXPECT_EQ(renderer->stats().objectsDrawn, 1);
  Pixel p = at(renderer->readFrame(), screenOf({0, 1, 40}));
  EXPECT_GT(p.r, p.g);
}

// What shows only by its glow is left out while the glow is off (by day) and drawn, lit, while
// it is on.
TEST_F(RenderScene, GlowOnlyThingsAreDrawnOnlyWhileTheSceneGlows) {
  auto material = cb::makeMaterial({0.9f, 0.1f, 0.1f, 1});
  place(cb::share(cb::makeBox()), material, {0, 1, 0})->onlyWhileGlowing = true;
  place(cb::share(cb::makeBox()), material, {3, 1, 0});
  const float saved = cb::RenderSettings::current().emissionStrength;
  for (float strength : {0.0f, 1.0f}) {
    SCOPED_TRACE(strength);
    cb::RenderSettings::current().emissionStrength = strength;
    frame();
    EXPECT_EQ(renderer->stats().objectsDrawn, strength > 0 ? 2 : 1);
    Pixel p = at(renderer->readFrame(), screenOf({0, 1, 0}));
    EXPECT_EQ(p.r > p.g + 60, strength > 0) << p.r << "," << p.g << "," << p.b;
  }
  cb::RenderSettings::current().emissionStrength = saved;
}

// A camera flying over the city fills the window: the chase camera under it draws nothing, and a
// speck far off is not drawn either.
TEST_F(RenderScene, HiddenCamerasAndSpecksAreNotDrawnAndThePictureIsTheTopCameras) {
  auto material = cb::makeMaterial({0.9f, 0.1f, 0.1f, 1});
  auto box = cb::share(cb::makeBox());
  place(box, material, {0, 1, 0});
  place(cb::share(cb::makeBox({0.05f, 0.05f, 0.05f})), material, {0, 1, 40});  // a speck
  frame();
  EXPECT_EQ(renderer->stats().objectsDrawn, 1);
  EXPECT_EQ(renderer->stats().objectsCulled, 1);
  cb::Image under = renderer->readFrame();

  auto& over = engine->createObject("Over");
  over.setPosition({0, 6, -12});
  over.lookAt({0, 1, 0});
  auto* top = over.add<cb::Camera>();
  top->depth = 5;
  top->clearFlags = cb::CameraClear::SolidColor;
  top->backgroundColor = {0, 0, 1, 1};
  top->cullingMask = 0;  // draws nothing but its colour
  frame();
  EXPECT_EQ(renderer->stats().cameras, 1);
  EXPECT_EQ(renderer->stats().objectsDrawn, 0);
  cb::Image img = renderer->readFrame();
  Pixel centre = at(img, screenOf({0, 1, 0}));
  EXPECT_GT(at(under, screenOf({0, 1, 0})).r, 150);
  EXPECT_LT(centre.r, 40);
  EXPECT_GT(centre.b, 200);

  top->rect = {0.5f, 0.5f, 0.5f, 0.5f};  // a picture in the corner: the chase camera shows again
  frame();
  EXPECT_EQ(renderer->stats().cameras, 2);
  EXPECT_GT(at(renderer->readFrame(), screenOf({0, 1, 0})).r, 150);
}

TEST_F(RenderScene, RecolouringASharedMaterialShowsOnEveryUser) {
  auto livery = cb::makeMaterial({0.9f, 0.2f, 0.1f, 1}, "Livery");
  auto box = cb::share(cb::makeBox({2, 2, 2}));
  place(box, livery, {-2, 1, 0});
  place(box, livery, {2, 1, 0});
  frame();
  cb::Image before = renderer->readFrame();
  livery->color = {0.1f, 0.3f, 0.9f, 1};
  frame();
  cb::Image after = renderer->readFrame();
  for (float x : {-2.0f, 2.0f}) {
    glm::vec2 p = screenOf({x, 2, 0.2f});
    EXPECT_GT(at(before, p).r, at(before, p).b + 60);
    EXPECT_GT(at(after, p).b, at(after, p).r + 60);
  }
  EXPECT_EQ(renderer->stats().meshUploads, 0);  // nothing re-sent for a colour change
}

TEST_F(RenderScene, RouteLineShowsOnTheRoadAndRainDrawsInOneCall) {
  auto road = cb::makeMaterial({0.25f, 0.25f, 0.27f, 1});
  place(cb::share(cb::makePlane({40, 40})), road, {0, 0, 0});
  auto* line = engine->createObject("Route").add<cb::LineRenderer>();
  line->points = {{-6, 0, -4}, {6, 0, -4}};  // on the road itself: the depth bias must win
  line->width = 1.2f;
  line->material = cb::makeMaterial({1, 0.85f, 0.1f, 1});
  line->material->unlit = true;
  auto* rain = engine->createObject("Rain").add<cb::ParticleSystem>();
  rain->follow = &camera->object();
  rain->quality = cb::ParticleQuality::Low;
  engine->advance(0.5, 1.0 / 60);  // rain builds up
  frame();
  Pixel p = at(renderer->readFrame(), screenOf({0, 0, -4}));
  EXPECT_GT(p.r, 200);
  EXPECT_GT(p.g, 160);
  EXPECT_LT(p.b, 90);
  // Road, line, rain, sky.
  EXPECT_EQ(renderer->stats().drawCalls, 4);
}

TEST_F(RenderScene, MinimapCameraDrawsIntoATextureTheOverlayShows) {
  auto target = cb::makeRenderTexture(64, 64);
  auto& top = engine->createObject("MinimapCamera");
  top.setPosition({0, 50, 0});
  top.setEulerAngles({90, 0, 0});
  auto* map = top.add<cb::Camera>();
  map->orthographic = true;
  map->orthographicSize = 20;
  map->clearFlags = cb::CameraClear::SolidColor;
  map->backgroundColor = {0, 0.8f, 0, 1};
  map->targetTexture = target;
  map->cullingMask = 1 << 5;  // only the minimap layer
  auto marker =
      place(cb::share(cb::makeBox({10, 1, 10})), cb::makeMaterial({1, 0, 0, 1}), {0, 0, 0});
  marker->object().layer = 5;
  marker->materials[0]->unlit = true;
  camera->cullingMask = ~(1 << 5);  // the world view leaves the minimap layer out

  cb::DrawList2D overlay;
  quad(overlay, {300, 20}, {460, 180}, {1, 1, 1, 1}, target);
  renderer->addOverlay(&overlay);
  frame();
  cb::Image img = renderer->readFrame();
  EXPECT_EQ(renderer->stats().cameras, 2);
  Pixel centre = at(img, {380, 100}), corner = at(img, {305, 25});
  EXPECT_GT(centre.r, 200);  // the marker, seen from above
  EXPECT_LT(centre.g, 40);
  EXPECT_GT(corner.g, 150);  // the minimap's background
  EXPECT_LT(corner.r, 40);
  Pixel world = at(img, screenOf({0, 0.5f, 0}));
  EXPECT_FALSE(world.r > 200 && world.g < 40) << "the world camera drew the minimap layer";
}

TEST_F(RenderScene, LitWindowsShineOnlyAtNight) {
  cb::Mesh wall = cb::makeBox({6, 4, 0.5f}, {0.35f, 0.3f, 0.25f, 1});
  wall.emission.assign(wall.positions.size(), 1.0f);
  auto lit = cb::share(std::move(wall));
  auto dark = cb::share(cb::makeBox({6, 4, 0.5f}, {0.35f, 0.3f, 0.25f, 1}));
  auto material = cb::makeMaterial({1, 1, 1, 1});
  place(lit, material, {-4, 2, 0});
  place(dark, material, {4, 2, 0});
  cb::RenderSettings::current() = cb::RenderSettings::night();
  frame();
  cb::Image night = renderer->readFrame();
  Pixel glowing = at(night, screenOf({-4, 2, -0.3f})), unlit = at(night, screenOf({4, 2, -0.3f}));
  EXPECT_GT(glowing.brightness(), unlit.brightness() + 60);
  cb::RenderSettings::current() = cb::RenderSettings::sunny();
  frame();
  cb::Image day = renderer->readFrame();
  EXPECT_NEAR(at(day, screenOf({-4, 2, -0.3f})).brightness(),
              at(day, screenOf({4, 2, -0.3f})).brightness(), 6);
}

class DesktopGl : public Offscreen {
 protected:
  void SetUp() override {
    preferDesktopGl = true;
    Offscreen::SetUp();
  }
};

// The fallback context speaks desktop GLSL; the same scene must come out the same.
TEST_F(DesktopGl, FallbackContextDrawsTheSameLitScene) {
  if (platform->contextIsEs()) GTEST_SKIP() << "this driver gave no desktop context";
  EXPECT_FALSE(renderer->isEs());
  EXPECT_GE(renderer->glVersion(), 33);
  auto& cam = engine->createObject("Camera");
  cam.setPosition({0, 4, -8});
  cam.lookAt({0, 1, 0});
  auto* camera = cam.add<cb::Camera>();
  engine->createObject("Box").add<cb::MeshRenderer>(cb::share(cb::makeBox({2, 2, 2})),
                                                    cb::makeMaterial({0.9f, 0.3f, 0.2f, 1}));
  frame();
  cb::Image img = renderer->readFrame();
  Pixel top = at(img, glm::vec2(camera->worldToScreenPoint({0, 1, 0.3f}, size)));
  Pixel front = at(img, glm::vec2(camera->worldToScreenPoint({0, 0, -1}, size)));
  Pixel sky = at(img, {static_cast<float>(size.x) / 2, 2});
  EXPECT_GT(top.r, top.g + 60);
  EXPECT_GT(top.brightness(), front.brightness() + 15);
  EXPECT_GT(sky.b, sky.r);
}

}  // namespace

namespace {

// Pixels of two frames that differ by more than a rounding step.
int differingPixels(const cb::Image& a, const cb::Image& b) {
  if (a.width != b.width || a.height != b.height) return -1;
  int n = 0;
  for (std::size_t i = 0; i < a.rgba.size(); i += 4)
    for (std::size_t k = 0; k < 3; ++k)
      if (std::abs(a.rgba[i + k] - b.rgba[i + k]) > 2) {
        ++n;
        break;
      }
  return n;
}

// A street of boxes far into the distance and off to the side, baked into one mesh.
cb::Mesh streetBake() {
  cb::MeshMerger m;
  cb::Mesh box = cb::makeBox({3, 4, 3});
  for (int i = 0; i < 30; ++i)
    for (float side : {-6.0f, 6.0f})
      m.add(box, glm::translate(glm::mat4(1), {side + (i % 3) * 40.0f, 2, i * 8.0f - 40}),
            {0.4f + 0.02f * i, 0.5f, 0.6f, 1});
  m.add(cb::makePlane({300, 300}, 1, {0.5f, 0.5f, 0.5f, 1}), glm::mat4(1));
  return m.build();
}

}  // namespace

// The same bake drawn whole and in pieces: the picture is the same, while the pieces out of view
// (behind the camera, off to the side) are culled and a piece only partly in view is kept.
TEST_F(RenderScene, BakePiecesOutOfViewAreCulledAndThePictureStaysTheSame) {
  auto material = cb::makeMaterial({1, 1, 1, 1});
  auto& o = engine->createObject("Bake");
  auto* whole = o.add<cb::MeshRenderer>(cb::share(streetBake()), material);
  frame();
  const cb::Image before = renderer->readFrame();
  const std::int64_t allTriangles = renderer->stats().triangles;
  const int culledWhole = renderer->stats().objectsCulled;

  whole->setEnabled(false);
  std::vector<cb::Mesh> pieces = cb::splitIntoChunks(streetBake(), 30);
  ASSERT_GT(pieces.size(), 6u);
  cb::Frustum view =
      cb::Frustum::fromMatrix(camera->projectionMatrix(camera->aspect(size)) * camera->viewMatrix());
  int outside = 0;
  for (cb::Mesh& p : pieces) {
    if (!view.intersects(p.bounds)) ++outside;
    o.add<cb::MeshRenderer>(cb::share(std::move(p)), material);
  }
  ASSERT_GT(outside, 0);
  frame();
  const cb::Image after = renderer->readFrame();
  EXPECT_EQ(renderer->stats().objectsCulled - culledWhole, outside);
  EXPECT_EQ(renderer->stats().objectsDrawn, static_cast<int>(pieces.size()) - outside);
  EXPECT_LT(renderer->stats().triangles, allTriangles);
  // The ground piece under the camera reaches out of view on both sides and is still drawn.
  EXPECT_LT(differingPixels(before, after), static_cast<int>(size.x * size.y / 500));
}

// Boxes sharing mesh and material go in one instanced call; given a material each they take a
// call each. Both draw the same picture.
TEST_F(RenderScene, InstancedAndSingleDrawsGiveTheSamePicture) {
  auto box = cb::share(cb::makeBox({1.5f, 1.5f, 1.5f}));
  auto shared = cb::makeMaterial({0.8f, 0.7f, 0.6f, 1});
  std::vector<cb::MeshRenderer*> boxes;
  for (int i = 0; i < 5; ++i)
    boxes.push_back(place(box, shared, {i * 2.5f - 5, 0.75f + 0.3f * i, i * 0.5f},
                          {1, 0.2f * i + 0.2f, 0.5f, 1}));
  boxes.back()->object().setEulerAngles({0, 30, 10});
  frame();
  ASSERT_EQ(renderer->stats().instancedDrawCalls, 1);
  const cb::Image instanced = renderer->readFrame();
  for (cb::MeshRenderer* r : boxes) r->setMaterial(cb::makeMaterial(shared->color));
  frame();
  EXPECT_EQ(renderer->stats().instancedDrawCalls, 0);
  EXPECT_EQ(renderer->stats().drawCalls, 6);  // five boxes and the sky
  EXPECT_EQ(differingPixels(instanced, renderer->readFrame()), 0);
}

// The street's pieces grouped by facing draw the same picture from the street and from a map's
// view straight down, with fewer triangles: the walls turned away (from above, all of them) go.
TEST_F(RenderScene, FacingRunsDrawTheSamePictureWithoutTheWallsTurnedAway) {
  auto material = cb::makeMaterial({1, 1, 1, 1});
  cb::SceneObject& plain = engine->createObject("Plain");
  cb::SceneObject& facing = engine->createObject("Facing");
  for (cb::Mesh& piece : cb::splitIntoChunks(streetBake(), 30)) {
    plain.add<cb::MeshRenderer>(cb::share(piece), material);
    cb::groupByFacing(piece);
    ASSERT_FALSE(piece.facingRuns.empty());
    facing.add<cb::MeshRenderer>(cb::share(std::move(piece)), material);
  }
  struct View {
    const char* name;
    vec3 eye, lookAt;
    bool map;
  } views[] = {{"down the street", {0, 6, -12}, {0, 1, 0}, false},
               {"from the side", {30, 3, 20}, {-10, 2, 30}, false},
               {"between the rows", {0, 2, 60}, {0, 2, 0}, false},
               {"the map", {0, 100, 0}, {0, 0, 0}, true}};
  for (const View& v : views) {
    SCOPED_TRACE(v.name);
    camera->object().setPosition(v.eye);
    camera->object().lookAt(v.lookAt, v.map ? vec3(0, 0, 1) : vec3(0, 1, 0));
    camera->orthographic = v.map;
    camera->orthographicSize = 60;
    plain.setActive(true);
    facing.setActive(false);
    frame();
    const cb::Image whole = renderer->readFrame();
    const std::int64_t wholeTriangles = renderer->stats().triangles;
    plain.setActive(false);
    facing.setActive(true);
    frame();
    EXPECT_LT(renderer->stats().triangles, wholeTriangles);
    if (v.map) {
      EXPECT_LT(renderer->stats().triangles * 3, wholeTriangles);
    }
    EXPECT_EQ(differingPixels(whole, renderer->readFrame()), 0);
  }
}

// A world texture that drops its pixels once uploaded goes on drawing from the GPU's copy, also
// past the frames after which an unused texture is let go of (it could not be uploaded again).
TEST_F(RenderScene, ATextureDrawsOnAfterItsPixelsAreDropped) {
  auto picture = std::make_shared<cb::Image>(8, 8);
  for (std::size_t i = 0; i < picture->rgba.size(); i += 4) picture->rgba[i + 1] = 0;  // magenta
  picture->releaseAfterUpload = true;
  auto material = cb::makeMaterial({1, 1, 1, 1});
  material->texture = picture;
  material->unlit = true;
  cb::SceneObject& sign = place(cb::share(cb::makeBox({2, 2, 2})), material, {0, 0, 0})->object();
  frame();
  const cb::Image first = renderer->readFrame();
  EXPECT_TRUE(picture->released);
  EXPECT_EQ(picture->rgba.capacity(), 0u);
  sign.setActive(false);
  for (int i = 0; i < 1000; ++i) frame();
  sign.setActive(true);
  frame();
  EXPECT_EQ(renderer->stats().textureUploads, 0);
  EXPECT_EQ(differingPixels(first, renderer->readFrame()), 0);
}

// Scenery that drops its CPU copy once uploaded goes on drawing the same from the GPU's.
TEST_F(RenderScene, SceneryDrawsOnAfterItsCpuCopyIsDropped) {
  cb::Mesh street = streetBake();
  street.releaseAfterUpload = true;
  auto mesh = cb::share(std::move(street));
  place(mesh, cb::makeMaterial({1, 1, 1, 1}), {0, 0, 0});
  frame();
  const cb::Image first = renderer->readFrame();
  EXPECT_TRUE(mesh->released);
  EXPECT_TRUE(mesh->positions.empty());
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_EQ(renderer->stats().meshUploads, 0);
  EXPECT_GT(renderer->stats().triangles, 0);
  EXPECT_EQ(differingPixels(first, renderer->readFrame()), 0);
}

// Meshes share vertex and index buffers; one growing, one gone and one new in its place move
// within them, and a mesh turned dynamic moves out to buffers of its own: the picture is always
// the one the same meshes draw from buffers of their own, and the view baked from the GPU
// copies has every piece where it was drawn.
TEST_F(RenderScene, MeshesSharingBuffersDrawAsIfEachHadItsOwn) {
  auto material = cb::makeMaterial({0.9f, 0.8f, 0.7f, 1});
  std::vector<cb::MeshPtr> meshes;
  std::vector<cb::MeshRenderer*> pieces;
  for (int i = 0; i < 5; ++i) {
    meshes.push_back(cb::share(i % 2 ? cb::makeSphere(0.8f, 10, 6) : cb::makeBox({1, 1 + i * 0.4f, 1})));
    pieces.push_back(place(meshes.back(), material, {i * 2.2f - 4.4f, 1, 0}));
  }
  frame();
  *meshes[1] = cb::makeSphere(0.9f, 16, 10);  // more vertices: it no longer fits where it was
  meshes[1]->version = 100;
  engine->destroy(pieces[2]->object());
  meshes[2].reset();
  frame();
  meshes.push_back(cb::share(cb::makeBox({1.6f, 0.6f, 1.6f})));
  place(meshes.back(), material, {0, 3, 0});
  meshes[4]->dynamic = true;
  ++meshes[4]->version;
  renderer->setViewKept(true);
  frame();
  const cb::Image shared = renderer->readFrame();
  glm::mat4 viewProjection;
  const cb::Mesh sharedView = renderer->bakeLastView(&viewProjection);
  for (const cb::MeshPtr& m : meshes) {
    if (!m) continue;
    m->dynamic = true;  // buffers of its own
    ++m->version;
  }
  frame();
  EXPECT_EQ(renderer->stats().meshUploads, 5);
  EXPECT_EQ(differingPixels(shared, renderer->readFrame()), 0);
  const cb::Mesh ownView = renderer->bakeLastView(&viewProjection);
  ASSERT_EQ(sharedView.triangleCount(), ownView.triangleCount());
  EXPECT_EQ(sharedView.bounds.min, ownView.bounds.min);
  EXPECT_EQ(sharedView.bounds.max, ownView.bounds.max);
}
