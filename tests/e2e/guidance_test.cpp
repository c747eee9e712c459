#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/driver.hpp"
#include "app/runtime.hpp"
#include "engine/core/core.hpp"
#include "engine/input/input.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/renderer.hpp"
#include "game/level/level_positions.hpp"
#include "game/level/pathway.hpp"
#include "game/level/task_controller.hpp"
#include "game/play/collectable_spawner.hpp"
#include "game/play/guidance_route.hpp"
#include "game/scenes/city_plan.hpp"
#include "packages/arrows/arrow_drawer.hpp"
#include "tests/support/offscreen_run.hpp"

namespace {

namespace fs = std::filesystem;
using game::CityPlan;

constexpr float kHalfRoad = CityPlan::kRoadWidth / 2;

// The road centre line nearest to v on the grid (roads every pitch from -half extent).
float nearestRoad(float v) {
  float k = std::round((v + CityPlan::kHalfExtent) / CityPlan::kPitch);
  k = std::clamp(k, 0.0f, static_cast<float>(CityPlan::kBlocks));
  return -CityPlan::kHalfExtent + k * CityPlan::kPitch;
}

struct RoadPlace {
  bool onRoad = false;
  bool inCrossing = false;
  bool eastWest = false;  // on an east-west road (outside crossings)
  float offset = 0;       // from that road's centre: +z for east-west roads, +x for the others
};

RoadPlace placeOf(const glm::vec3& p) {
  RoadPlace r;
  float dx = p.x - nearestRoad(p.x), dz = p.z - nearestRoad(p.z);
  bool nearNS = std::abs(dx) <= kHalfRoad, nearEW = std::abs(dz) <= kHalfRoad;
  // Turns sweep round the kerb's rounded corner at a crossing, a little outside the straight edges.
  constexpr float kCornerRoom = 1.5f;
  bool atCorner =
      std::abs(dx) <= kHalfRoad + kCornerRoom && std::abs(dz) <= kHalfRoad + kCornerRoom;
  r.onRoad = (nearNS || nearEW || atCorner) && std::abs(p.x) <= CityPlan::kHalfExtent + kHalfRoad &&
             std::abs(p.z) <= CityPlan::kHalfExtent + kHalfRoad;
  r.inCrossing = atCorner;
  r.eastWest = nearEW && !atCorner;
  r.offset = r.eastWest ? dz : dx;
  return r;
}

// The union of the bus's drawn parts.
cb::Bounds busBounds(const cb::SceneObject& bus) {
  cb::Bounds all;
  for (cb::MeshRenderer* r : bus.getAllInChildren<cb::MeshRenderer>()) {
    const cb::Bounds& b = r->worldBounds();
    if (b.empty) continue;
    if (all.empty) all = b;
    all.min = glm::min(all.min, b.min);
    all.max = glm::max(all.max, b.max);
    all.empty = false;
  }
  return all;
}

// Everything a player expects of guidance on the road, for one leg drawn as `points`: it starts
// in front of the bus, clear of its body, runs on in the way the bus faces, lies on the road on
// the right-hand side of the way it runs (traffic drives on the right), and ends at the target.
void expectGuidance(const std::string& what, const std::vector<glm::vec3>& points,
                    const glm::vec3& busAt, const glm::vec3& busForward, const cb::Bounds& body,
                    const glm::vec3& target) {
  SCOPED_TRACE(what);
  ASSERT_GE(points.size(), 2u);
  const glm::vec3 p0 = points.front();
  EXPECT_GT(glm::dot(p0 - busAt, busForward), 0.0f) << "starts behind the bus";
  bool underBody = p0.x > body.min.x - 0.5f && p0.x < body.max.x + 0.5f &&
                   p0.z > body.min.z - 0.5f && p0.z < body.max.z + 0.5f;
  EXPECT_FALSE(underBody) << "starts under the bus at " << p0.x << "," << p0.z;
  glm::vec3 first = points[1] - p0;
  first.y = 0;
  EXPECT_GT(glm::dot(glm::normalize(first), busForward), 0.5f) << "runs away from the bus's way";
  glm::vec3 end = points.back() - target;
  end.y = 0;
  EXPECT_LT(glm::length(end), 2.0f) << "does not reach the target";

  int wrongSide = 0, offRoad = 0, across = 0;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    glm::vec3 d = points[i + 1] - points[i];
    d.y = 0;
    float len = glm::length(d);
    if (len < 1e-3f) continue;
    d /= len;
    for (float s = 0; s <= len; s += 0.5f) {
      const glm::vec3 p = points[i] + d * s;
      RoadPlace place = placeOf(p);
      if (!place.onRoad) {
        ++offRoad;
        continue;
      }
      if (place.inCrossing) continue;
      float along = place.eastWest ? d.x : d.z;
      if (std::abs(along) < 0.5f) {
        ++across;  // crossing the road between crossings: a U-turn or a cut across
        continue;
      }
      // Right of the way travelled: +z of westward travel, +x of northward.
      float right = place.eastWest ? -along : along;
      if (place.offset * right < 0.5f) ++wrongSide;
    }
  }
  EXPECT_EQ(offRoad, 0) << "half-metres off the road";
  EXPECT_EQ(across, 0) << "half-metres running across the road";
  EXPECT_EQ(wrongSide, 0) << "half-metres on the oncoming side";
}

std::vector<glm::vec3> arrowLine(const game::Pathway& pathway) {
  std::vector<glm::vec3> line;
  for (const auto& o : pathway.arrows) {
    auto* arrow = o ? o->get<cb::ArrowDrawer>() : nullptr;
    if (!arrow) continue;
    if (line.empty()) line.push_back(arrow->startPoint);
    EXPECT_LT(glm::distance(line.back(), arrow->startPoint), 1e-3f) << "arrows do not chain";
    line.push_back(arrow->endPoint);
  }
  return line;
}

class LevelGuidance : public ::testing::TestWithParam<int> {};

// Each level's guidance as it is first laid (the arrows to the pick-up bay, the task's route
// line to its first stop), and the drop leg's route from the pick-up bay, meet the rules above;
// aimed at the same bay, the route line and the arrows are one path.
TEST_P(LevelGuidance, LiesOnTheBusSideOfTheRoadAheadOfTheBusTowardsTheTarget) {
  const int level = GetParam();
  auto dir = fs::temp_directory_path() /
             ("guidance-e2e-" + std::to_string(level) + "-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  cb::Input::get().reset();
  app::Options options;
  options.headless = true;
  {
    app::Runtime run(options, dir);
    run.store().setInt("selectedLevel", level);
    run.store().setInt("selectedBus", level % 3);  // every bus's length in turn
    cb::Engine& engine = run.engine();
    ASSERT_TRUE(engine.loadSceneNow("GamePlay"));
    for (int i = 0; i < 10; ++i) run.frame();
    auto* task = engine.findObjectOfType<game::TaskController>();
    ASSERT_NE(task, nullptr);
    task->objectiveSelectBtnAction();
    for (int i = 0; i < 120; ++i) run.frame();  // the arrows wait a second before they are laid

    game::Pathway* pathway = game::Pathway::This.get();
    auto* spawner = engine.findObjectOfType<game::CollectableSpawner>();
    game::PassengerData* rider = game::LevelPositions::currentRider();
    ASSERT_TRUE(pathway && spawner && spawner->Path && spawner->Target && rider);
    cb::SceneObject& bus = *game::LevelPositions::This->CurrentPlayer.get();
    const glm::vec3 at = bus.position(), forward = glm::normalize(bus.forward());
    const cb::Bounds body = busBounds(bus);
    cb::SceneObject* pickUp = rider->StartPoint->child(2);
    cb::SceneObject* drop = rider->DropPoint->child(2);

    expectGuidance("arrows to the pick-up", arrowLine(*pathway), at, forward, body,
                   pickUp->position());
    expectGuidance("route line to the first stop", spawner->Path->points, at, forward, body,
                   spawner->Target->position());

    spawner->setTarget(pickUp);
    for (int i = 0; i < 30; ++i) run.frame();
    ASSERT_EQ(spawner->corners.size(), pathway->path.corners.size());
    for (std::size_t i = 0; i < spawner->corners.size(); ++i)
      EXPECT_LT(glm::distance(spawner->corners[i], pathway->path.corners[i]), 0.01f) << i;

    // The drop leg starts with the bus parked in the pick-up bay.
    cb::SceneObject* spot = nullptr;
    for (cb::SceneObject* c : rider->StartPoint->children())
      if (c->name == "ParkingSpot") spot = c;
    ASSERT_NE(spot, nullptr);
    game::GuidanceStart fromBay = game::vehicleStart(bus);
    const glm::vec3 bodyOffset = (body.min + body.max) * 0.5f - at;
    fromBay.position = spot->position();
    fromBay.forward = glm::normalize(spot->forward());
    cb::Bounds parked = body;
    // The body turned with the bus: a box as long as it, round the spot, on its axis.
    float halfLength = std::max(body.max.x - body.min.x, body.max.z - body.min.z) / 2;
    glm::vec3 side(fromBay.forward.z, 0, -fromBay.forward.x);
    glm::vec3 c = fromBay.position + fromBay.forward * glm::dot(bodyOffset, forward);
    parked.min = glm::min(c - fromBay.forward * halfLength - side * 1.3f,
                          c + fromBay.forward * halfLength + side * 1.3f);
    parked.max = glm::max(c - fromBay.forward * halfLength - side * 1.3f,
                          c + fromBay.forward * halfLength + side * 1.3f);
    cb::NavPath toDrop = game::guidanceRoute(engine, fromBay, drop->position());
    expectGuidance("route from the pick-up bay to the drop", toDrop.corners, fromBay.position,
                   fromBay.forward, parked, drop->position());
  }
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, LevelGuidance, ::testing::Range(0, CityPlan::kTripLevels));

float pixelGap(cb::Image& a, cb::Image& b, int x, int y) {
  const std::uint8_t* p = a.pixel(x, y);
  const std::uint8_t* q = b.pixel(x, y);
  int gap = 0;
  for (int c = 0; c < 3; ++c) gap = std::max(gap, std::abs(int(p[c]) - int(q[c])));
  return static_cast<float>(gap) / 255.0f;
}

// From the chase camera behind the bus at the start of level 1, with the route line aimed at a
// place behind the bus (the worst case: its way there turns back past the bus) and the arrows
// laid to the pick-up: drawn with the guidance, without it, and without guidance and bus, the
// pixels of the bus's silhouette (where the bus changes the picture) are the same whether the
// guidance shows or not, while the guidance does show elsewhere. The pictures go to
// $CITYBUS_GUIDANCE_SHOTS when set (that is how docs/screenshots/guidance-*.png are made).
TEST(GuidancePicture, TheRouteLineAndTheArrowsNeverCoverTheBus) {
  testsupport::OffscreenRun offscreen("guidance-shots");
  if (!offscreen.drawing()) GTEST_SKIP() << "no GL context on this machine";
  app::Runtime& run = offscreen.run();
  cb::Renderer& renderer = *run.renderer();
  fs::path out = offscreen.shotsDir("CITYBUS_GUIDANCE_SHOTS");
  app::Driver driver(run.engine(), run.frameTime(), &run.store());
  driver.frameHook = [&run] { run.frame(); };
  auto ask = [&](const nlohmann::json& r) {
    nlohmann::json reply = nlohmann::json::parse(driver.handle(r.dump()));
    EXPECT_EQ(reply["ok"], true) << r.dump() << " -> " << reply.dump();
    return reply;
  };
  ask({{"cmd", "store.set"}, {"key", "selectedLevel"}, {"type", "int"}, {"value", 0}});
  ask({{"cmd", "load"}, {"scene", "GamePlay"}});
  ask({{"cmd", "frames"}, {"n", 10}});
  ask({{"cmd", "call"}, {"target", "#TaskController"}, {"op", "objectiveSelectBtnAction"}});
  // The camera flight first: nothing of it is looked at.
  renderer.setDrawCallsSkipped(true);
  ask({{"cmd", "advance"}, {"seconds", 30}});
  renderer.setDrawCallsSkipped(false);

  cb::SceneObject& bus = *game::LevelPositions::This->CurrentPlayer.get();
  cb::SceneObject& behind = run.engine().createObject("BehindTheBus");
  behind.setPosition(bus.position() - bus.forward() * 40.0f);
  ask({{"cmd", "set"},
       {"target", "#CollectableSpawner"},
       {"field", "Target"},
       {"value", "/BehindTheBus"}});
  ask({{"cmd", "frames"}, {"n", 30}});

  auto* spawner = run.engine().findObjectOfType<game::CollectableSpawner>();
  game::Pathway* pathway = game::Pathway::This.get();
  ASSERT_TRUE(spawner && pathway && !pathway->arrows.empty());
  auto showGuidance = [&](bool on) {
    spawner->PathStatus(on);
    for (auto& a : pathway->arrows)
      if (a) a->setActive(on);
  };
  std::vector<cb::MeshRenderer*> body = bus.getAllInChildren<cb::MeshRenderer>();
  auto picture = [&] {
    renderer.draw();
    return renderer.readFrame();
  };
  cb::Image with = picture();
  showGuidance(false);
  cb::Image without = picture();
  std::vector<cb::MeshRenderer*> hidden;
  for (cb::MeshRenderer* r : body)
    if (r->enabled()) {
      r->setEnabled(false);
      hidden.push_back(r);
    }
  cb::Image noBus = picture();
  for (cb::MeshRenderer* r : hidden) r->setEnabled(true);
  showGuidance(true);
  ASSERT_EQ(with.width, noBus.width);

  constexpr float kChanged = 0.1f;
  long silhouette = 0, covered = 0, guidance = 0;
  for (int y = 0; y < with.height; ++y)
    for (int x = 0; x < with.width; ++x) {
      bool ofBus = pixelGap(without, noBus, x, y) > kChanged;
      bool ofGuidance = pixelGap(with, without, x, y) > kChanged;
      silhouette += ofBus;
      covered += ofBus && ofGuidance;
      guidance += !ofBus && ofGuidance;
    }
  EXPECT_GT(silhouette, 5000) << "the bus is not in the picture";
  EXPECT_GT(guidance, 500) << "no guidance in the picture";
  // Edge pixels shared between the body and the road may blend a trace of the line.
  EXPECT_LE(covered, silhouette / 500) << covered << " of " << silhouette << " bus pixels covered";

  // Each guide alone, seen from above and behind the bus.
  cb::SceneObject* camera = run.engine().findWithTag("MainCamera");
  ASSERT_NE(camera, nullptr);
  cb::SceneObject& eye = *camera;
  if (cb::Behaviour* chase = eye.getByTypeName("ChaseCamera")) chase->setEnabled(false);
  eye.setPosition(bus.position() - bus.forward() * 12.0f + glm::vec3(0, 28, 0));
  eye.lookAt(bus.position() + bus.forward() * 22.0f);
  showGuidance(false);
  spawner->PathStatus(true);
  renderer.draw();
  EXPECT_TRUE(renderer.screenshot((out / "guidance-ribbon.png").string()));
  showGuidance(true);
  spawner->PathStatus(false);
  renderer.draw();
  EXPECT_TRUE(renderer.screenshot((out / "guidance-arrows.png").string()));
}

}  // namespace
