/*
 * Checks the render components through their data alone, without drawing: which renderers are
 * registered, where bounds lie, what a camera projects, and the meshes that lines and rain
 * produce. The scene tests share a fixture whose engine starts with an empty scene, and they
 * change components through public fields, then read the derived result back. Renderers enter a
 * global registry, so its counts hold only if earlier tests have left it empty.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/core.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/frustum.hpp"
#include "engine/render/line_renderer.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/mesh_shapes.hpp"
#include "engine/render/particle_system.hpp"

namespace {

using cb::RenderRegistry;

// Looks for this very renderer by address in the global list, so a copy doesn't pass for its
// original.
bool listed(const cb::MeshRenderer* r) {
  const auto& items = RenderRegistry::get().meshRenderers.items();
  return std::find(items.begin(), items.end(), r) != items.end();
}

class Scene : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.registerScene("S", [](cb::Scene&) {});
    engine.loadSceneNow("S");
  }
  cb::SceneObject& object(const char* name, glm::vec3 at = {0, 0, 0}) {
    auto& o = engine.createObject(name);
    o.setPosition(at);
    return o;
  }
  // googletest makes a new fixture for each test, so objects and their components don't carry
  // over.
  cb::Engine engine;
};

TEST_F(Scene, RendererListFollowsActivityEnablingCopiesAndDestruction) {
  auto box = cb::share(cb::makeBox());
  auto& a = object("A");
  auto& b = object("B");
  auto& c = object("C");
  auto* ra = a.add<cb::MeshRenderer>(box, cb::makeMaterial({1, 0, 0, 1}));
  auto* rb = b.add<cb::MeshRenderer>(box, ra->material());
  auto* rc = c.add<cb::MeshRenderer>(box, ra->material());
  EXPECT_EQ(RenderRegistry::get().meshRenderers.size(), 3u);

  // Removing from the middle moves the last one into the gap; the others stay findable.
  b.setActive(false);
  EXPECT_FALSE(listed(rb));
  EXPECT_TRUE(listed(ra) && listed(rc));
  rc->setEnabled(false);
  EXPECT_FALSE(listed(rc));
  b.setActive(true);
  rc->setEnabled(true);
  EXPECT_TRUE(listed(rb) && listed(rc));

  // A copy is listed on its own and shares the material (recolouring shows on both).
  auto& copy = engine.instantiate(a);
  auto* rcopy = copy.get<cb::MeshRenderer>();
  EXPECT_TRUE(listed(rcopy) && listed(ra));
  EXPECT_EQ(rcopy->material(), ra->material());

  engine.destroy(a);
  // Destruction is checked only after a frame has run.
  engine.runFrame(1.0 / 60);
  // Three again: A is gone, and its copy stands beside B and C.
  EXPECT_EQ(RenderRegistry::get().meshRenderers.size(), 3u);
  EXPECT_TRUE(listed(rb) && listed(rc) && listed(rcopy));
}

TEST_F(Scene, WorldBoundsFollowTheObjectItsParentsAndTheMesh) {
  auto mesh = cb::share(cb::makeBox({2, 2, 2}));
  auto& parent = object("Parent", {10, 0, 0});
  auto& child = engine.createObject("Child", &parent);
  child.setLocalPosition({0, 5, 0});
  auto* r = child.add<cb::MeshRenderer>(mesh, cb::makeMaterial({1, 1, 1, 1}));
  EXPECT_EQ(r->worldBounds().center(), glm::vec3(10, 5, 0));

  parent.setPosition({0, 0, 20});
  EXPECT_EQ(r->worldBounds().center(), glm::vec3(0, 5, 20));
  parent.setEulerAngles({0, 0, 90});  // the child swings to the parent's left
  // A quarter turn about z takes the child's offset (0, 5, 0) to (-5, 0, 0).
  EXPECT_NEAR(r->worldBounds().center().x, -5.0f, 1e-4f);

  *mesh = cb::makeBox({2, 8, 2});
  // The mesh is replaced in place, so the renderer's pointer stays the same; the new version
  // number marks the change.
  mesh->version = 99;
  // Extents are half sizes: the height of 8 gives 4, along x after the parent's turn.
  EXPECT_NEAR(r->worldBounds().extents().x, 4.0f, 1e-4f);  // the tall box now lies along x
}

TEST(Frustum, KeepsWhatTheCameraCanSee) {
  // This view looks along -z, so points ahead have negative z, unlike the engine camera tested
  // below, which looks along +z.
  glm::mat4 view = glm::lookAt(glm::vec3(0), glm::vec3(0, 0, -1), glm::vec3(0, 1, 0));
  cb::Frustum f =
      cb::Frustum::fromMatrix(glm::perspective(glm::radians(60.0f), 1.0f, 0.5f, 100.0f) * view);
  struct Case {
    glm::vec3 centre;
    bool seen;
  } cases[] = {
      {{0, 0, -10}, true},    // straight ahead
      {{0, 0, 10}, false},    // behind
      {{30, 0, -10}, false},  // far to the right
      {{6, 0, -10}, true},    // half inside the edge
      {{0, 0, -150}, false},  // past the far plane
      {{0, 0, -0.2f}, true},  // straddles the near plane
  };
  // The boxes are 2 m wide. At depth 10 the view reaches 10 × tan 30°, about 5.8, to the side, so
  // the box at x 6, spanning 5 to 7, is partly in and must be kept.
  for (const auto& c : cases)
    EXPECT_EQ(f.intersects(cb::Bounds::fromMinMax(c.centre - 1.0f, c.centre + 1.0f)), c.seen)
        << c.centre.x << "," << c.centre.y << "," << c.centre.z;
}

TEST_F(Scene, CameraProjectsAndCastsRaysInWindowPixels) {
  auto& o = object("Cam", {0, 2, 0});
  auto* cam = o.add<cb::Camera>();
  const glm::ivec2 screen{800, 400};

  // A point straight ahead lands in the middle of the 800 × 400 window, and z gives its depth in
  // front of the camera, negative when it is behind.
  glm::vec3 ahead = cam->worldToScreenPoint({0, 2, 10}, screen);
  EXPECT_NEAR(ahead.x, 400, 0.01f);
  EXPECT_NEAR(ahead.y, 200, 0.01f);
  EXPECT_NEAR(ahead.z, 10, 1e-4f);
  glm::vec3 rightUp = cam->worldToScreenPoint({3, 4, 10}, screen);
  EXPECT_GT(rightUp.x, 400);  // +x is to the right
  EXPECT_LT(rightUp.y, 200);  // up is towards the top of the window
  EXPECT_LT(cam->worldToScreenPoint({0, 2, -10}, screen).z, 0);

  // The way back: the ray through the projected pixel must pass through the original point, so the
  // two directions have a dot product of 1.
  cb::ScreenRay ray = cam->screenPointToRay({rightUp.x, rightUp.y}, screen);
  glm::vec3 toPoint = glm::normalize(glm::vec3(3, 4, 10) - ray.origin);
  EXPECT_NEAR(glm::dot(ray.direction, toPoint), 1.0f, 1e-4f);

  // A camera in the right half of the window puts its centre there.
  cam->rect = {0.5f, 0, 0.5f, 1};
  // The view starts at 400 and is 400 wide, so its centre is at 600.
  EXPECT_NEAR(cam->worldToScreenPoint({0, 2, 10}, screen).x, 600, 0.01f);
  EXPECT_EQ(cam->pixelRect(screen), glm::ivec4(400, 0, 400, 400));
}

TEST_F(Scene, MainCameraIsTheTaggedOneWithLowestDepth) {
  auto* untagged = object("Other").add<cb::Camera>();
  untagged->depth = -5;
  // The untagged camera has the lowest depth of all and still isn't chosen.
  EXPECT_EQ(cb::Camera::main(), nullptr);
  auto& m1 = object("Main1");
  m1.tag = "MainCamera";
  auto* c1 = m1.add<cb::Camera>();
  c1->depth = 2;
  auto& m2 = object("Main2");
  m2.tag = "MainCamera";
  auto* c2 = m2.add<cb::Camera>();
  c2->depth = 1;
  EXPECT_EQ(cb::Camera::main(), c2);
  // An inactive camera drops out, and the next lowest depth takes over.
  m2.setActive(false);
  EXPECT_EQ(cb::Camera::main(), c1);
}

TEST_F(Scene, LineRibbonLiesFlatFacingUpAndIsRebuiltOnlyOnChange) {
  auto* line = object("Route").add<cb::LineRenderer>();
  line->points = {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}};
  line->width = 2;
  cb::MeshPtr first = line->ribbon();
  ASSERT_TRUE(first);
  ASSERT_EQ(first->problem(), "");
  // Two vertices for each of the three points, left then right.
  EXPECT_EQ(first->positions.size(), 6u);
  for (std::size_t t = 0; t < first->indices.size(); t += 3) {
    glm::vec3 a = first->positions[first->indices[t]], b = first->positions[first->indices[t + 1]],
              c = first->positions[first->indices[t + 2]];
    // An upward normal for each triangle means the same winding throughout, so no part of the
    // ribbon faces the ground.
    EXPECT_GT(glm::cross(b - a, c - a).y, 0.0f);
  }
  // Heading +z, the left edge is at -x; v counts metres along the line.
  EXPECT_EQ(first->positions[0], glm::vec3(-1, 0, 0));
  EXPECT_EQ(first->positions[1], glm::vec3(1, 0, 0));
  EXPECT_FLOAT_EQ(first->uvs[5].y, 20.0f);
  EXPECT_FLOAT_EQ(line->length(), 20.0f);
  // The corner keeps the width: its outer point sits on both offset edges.
  EXPECT_NEAR(first->positions[3].x, 1.0f, 1e-4f);
  // Vertex 3 is the right side of the corner: the first stretch has its right edge at x 1, the
  // second at z 10 - 1 = 9, and the two cross there.
  EXPECT_NEAR(first->positions[3].z, 9.0f, 1e-4f);

  // The number is saved because ribbon() may hand back the same mesh, updated in place, and first
  // would then change along with it.
  std::uint64_t version = first->version;
  EXPECT_EQ(line->ribbon()->version, version);
  line->points.push_back({10, 0, 20});
  EXPECT_GT(line->ribbon()->version, version);
  // A single point has no direction to lay a ribbon along, so there is no mesh.
  line->points = {{1, 0, 1}};
  EXPECT_FALSE(line->ribbon());
}

TEST_F(Scene, RainEmitsAtItsRateAroundTheTargetAndQualityCutsIt) {
  auto& bus = object("Bus", {100, 0, 50});
  struct Case {
    cb::ParticleQuality quality;
    int expected;
  } cases[] = {{cb::ParticleQuality::High, 600}, {cb::ParticleQuality::Low, 150}};
  for (const auto& c : cases) {
    auto* rain = object("Rain").add<cb::ParticleSystem>();
    rain->follow = &bus;
    rain->emissionRate = 600;
    rain->lifetime = 2;
    rain->quality = c.quality;
    // One second at 600 per second gives 600 drops, and none has reached its lifetime of 2 s. Low
    // quality emits a quarter, 150.
    engine.advance(1.0, 1.0 / 60);
    EXPECT_EQ(rain->particleCount(), c.expected);
    for (const auto& p : rain->particles()) {
      // Born in the 40 × 40 m box over the bus, then fallen for at most a second.
      EXPECT_LE(std::abs(p.position.x - 100), 21.0f);
      EXPECT_LE(std::abs(p.position.z - 50), 21.0f);
      EXPECT_LT(p.position.y, 12.0f);
    }
    cb::Mesh streaks;
    rain->buildStreaks({100, 2, 30}, streaks);
    // Each drop is one quad of four vertices.
    EXPECT_EQ(streaks.positions.size(), 4u * static_cast<std::size_t>(c.expected));
    rain->stop();
    // Slightly longer than the lifetime, so the last drops born before stop() are gone too.
    engine.advance(2.1, 1.0 / 60);
    EXPECT_EQ(rain->particleCount(), 0);
    rain->object().setActive(false);
  }
}

TEST_F(Scene, RainStaysUnderItsCap) {
  auto* rain = object("Rain").add<cb::ParticleSystem>();
  rain->maxParticles = 100;
  rain->emissionRate = 5000;
  // Half a second at 5000 per second asks for 2500 drops, so the cap of 100 decides.
  engine.advance(0.5, 1.0 / 60);
  EXPECT_EQ(rain->particleCount(), 100);
  rain->quality = cb::ParticleQuality::Low;
  engine.advance(2.0, 1.0 / 60);
  // Low quality quarters the cap as well. The two seconds before this let the count come down from
  // 100.
  EXPECT_EQ(rain->particleCount(), 25);
}

}  // namespace
