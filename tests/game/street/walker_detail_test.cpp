#include <gtest/gtest.h>

#include <cstdint>

#include "engine/anim/anim.hpp"
#include "engine/core/core.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "game/scenes/rider/walker_builder.hpp"
#include "game/scenes/rider/walker_detail.hpp"
#include "game/street/spawn_pedestrian.hpp"

namespace {

using Level = game::WalkerDetail::Level;

// A small crowd on flat ground and one camera looking at it from `cameraAt`.
struct CrowdInView : ::testing::Test {
  cb::Engine engine;
  cb::PhysicsSystem physics{engine};
  cb::AnimatorSystem animators{engine};
  game::SpawnPedestrian* spawner = nullptr;
  cb::SceneObject* camera = nullptr;

  void SetUp() override {
    cb::Log::get().setEcho(false);
    cb::Random::get().seed(5);
    engine.registerScene("Crowd", [this](cb::Scene& s) {
      cb::SceneObject& g = s.create("Ground");
      g.setPosition({0, -0.5f, 0});
      g.add<cb::BoxCollider>()->size = {400, 1, 400};
      cb::SceneObject& templates = s.create("Templates");
      templates.setActive(false);
      cb::SceneObject& walker = game::buildWalker(s, 3);
      walker.setParent(&templates, false);
      cb::SceneObject& area = s.create("Area");
      area.setLocalEulerAngles({0, 0, 180});
      auto* box = area.add<cb::BoxCollider>();
      box->isTrigger = true;
      box->size = {2, 0.02f, 2};
      spawner = area.add<game::SpawnPedestrian>();
      spawner->ObjectToSpawn = &walker;
      spawner->numPoints = 6;
      camera = &s.create("Camera");
      camera->add<cb::Camera>();
    });
    engine.loadSceneNow("Crowd");
    engine.runFrame(1.0 / 60);  // the spawner scatters its crowd
  }
  void viewFrom(float metres) {
    camera->setPosition({0, 1.5f, -metres});
    for (int i = 0; i < game::WalkerDetail::kFramesPerLook; ++i) engine.runFrame(1.0 / 60);
  }
  static std::int64_t trianglesShown(const cb::SceneObject& walker) {
    std::int64_t n = 0;
    for (auto* r : walker.getAllInChildren<cb::MeshRenderer>(true))
      if (r->isActiveAndEnabled()) n += static_cast<std::int64_t>(r->mesh->triangleCount());
    return n;
  }
};

// Each step out draws fewer triangles, and the still figure far off wears the walker's own jacket
// (every copy switches its own figure, never the template's) while the animator rests; coming
// back shows the whole body again with the meshes it was built with, walking.
TEST_F(CrowdInView, WalkersDrawLessTheFartherTheyAreFromTheCamera) {
  struct Case {
    float metres;
    Level level;
  };
  const Case cases[] = {{5, Level::Near}, {40, Level::Mid}, {100, Level::Far}, {200, Level::Hidden},
                        {5, Level::Near}};
  ASSERT_EQ(spawner->SpawnPedestrianList.size(), 6u);
  cb::SceneObject& first = *spawner->SpawnPedestrianList.front().get();
  const cb::MeshPtr nearHead = first.find("Hips/Torso/Head")->get<cb::MeshRenderer>()->mesh;
  std::int64_t last = -1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.metres);
    viewFrom(c.metres);
    for (auto& ref : spawner->SpawnPedestrianList) {
      cb::SceneObject& w = *ref.get();
      auto* detail = w.get<game::WalkerDetail>();
      ASSERT_NE(detail, nullptr);
      EXPECT_EQ(detail->level(), c.level);
      auto* far = w.find("FarFigure")->get<cb::MeshRenderer>();
      auto* torso = w.find("Hips/Torso")->get<cb::MeshRenderer>();
      EXPECT_EQ(detail->farFigure.get(), far);
      EXPECT_EQ(far->isActiveAndEnabled(), c.level == Level::Far);
      EXPECT_EQ(torso->isActiveAndEnabled(), c.level == Level::Near || c.level == Level::Mid);
      // Limbs out of sight are not posed.
      EXPECT_EQ(w.get<cb::Animator>()->isActiveAndEnabled(),
                c.level == Level::Near || c.level == Level::Mid);
      if (c.level == Level::Far) {
        EXPECT_EQ(far->materials[1], torso->materials[1]);
      }
    }
    const std::int64_t shown = trianglesShown(first);
    if (last >= 0 && c.level != Level::Near) {
      EXPECT_LT(shown, last);
    }
    if (c.level == Level::Hidden) {
      EXPECT_EQ(shown, 0);
    }
    last = shown;
  }
  EXPECT_EQ(first.find("Hips/Torso/Head")->get<cb::MeshRenderer>()->mesh, nearHead);
}

// The still figure is a person standing on the ground, as tall and about as wide as the walker,
// in far fewer triangles than the plainer limbs; none of them face the ground, where no camera
// looks from, and the jacket is its own submesh for the walker's jacket material.
TEST_F(CrowdInView, TheStillFigureStandsOnTheGroundAsTallAsTheWalkerInFewTriangles) {
  cb::SceneObject& walker = *spawner->SpawnPedestrianList.front().get();
  const cb::Mesh& far = *walker.find("FarFigure")->get<cb::MeshRenderer>()->mesh;
  std::size_t mid = 0;
  for (const auto& [path, mesh] : walker.get<game::WalkerDetail>()->midMeshes)
    mid += mesh->triangleCount();
  EXPECT_LT(far.triangleCount() * 2, mid);
  ASSERT_EQ(far.submeshCount(), 2);
  EXPECT_GT(far.submesh(1).indexCount, 0u);
  EXPECT_NEAR(far.bounds.min.y, 0.0f, 0.03f);
  EXPECT_NEAR(far.bounds.max.y, 1.83f, 0.08f);
  EXPECT_LT(far.bounds.max.x - far.bounds.min.x, 0.8f);
  EXPECT_GT(far.bounds.max.x - far.bounds.min.x, 0.4f);
  for (std::size_t t = 0; t + 2 < far.indices.size(); t += 3) {
    const glm::vec3 a = far.positions[far.indices[t]], b = far.positions[far.indices[t + 1]],
                    c = far.positions[far.indices[t + 2]];
    EXPECT_GT(glm::normalize(glm::cross(b - a, c - a)).y, -0.9f) << "triangle " << t / 3;
  }
}

// Levels change on their lines going out, a little inside them coming back (no flicker on a
// line), and a walker lying on the ground keeps its limbs rather than the standing figure.
TEST(WalkerDetail, LevelByDistanceWithAMarginBackAndTheFallenKeepTheirLimbs) {
  using W = game::WalkerDetail;
  struct Case {
    float metres;
    Level from;
    bool standing;
    Level expected;
  };
  const float back = W::kHysteresis / 2;
  const Case cases[] = {
      {W::kNearDistance - 0.1f, Level::Near, true, Level::Near},
      {W::kNearDistance, Level::Near, true, Level::Mid},
      {W::kNearDistance - back, Level::Mid, true, Level::Mid},
      {W::kNearDistance - W::kHysteresis - 0.1f, Level::Mid, true, Level::Near},
      {W::kMidDistance, Level::Mid, true, Level::Far},
      {W::kMidDistance - back, Level::Far, true, Level::Far},
      {W::kDrawDistance, Level::Far, true, Level::Hidden},
      {W::kDrawDistance - back, Level::Hidden, true, Level::Hidden},
      {W::kDrawDistance - W::kHysteresis - 0.1f, Level::Hidden, true, Level::Far},
      {5, Level::Hidden, true, Level::Near},
      {W::kMidDistance + 1, Level::Mid, false, Level::Mid},
      {W::kDrawDistance + 1, Level::Mid, false, Level::Hidden},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.metres << " m from level " << static_cast<int>(c.from)
                                    << (c.standing ? " standing" : " down"));
    EXPECT_EQ(W::levelFor(c.metres, c.from, c.standing), c.expected);
  }
}

}  // namespace
