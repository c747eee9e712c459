/*
 * Checks the guidance shown to the player: arrows laid along a navigation path, a camera flight
 * over the same path, the map line, and a small motion component for canvas elements. A path is
 * found and its arrows laid by a routine that first waits a second; the flight later copies the
 * corners that routine left in the pathway, so the path has to be there before the flyer is
 * switched on. Frames have a fixed length, which lets the tests count frames in place of seconds.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/core/core.hpp"
#include "engine/nav/nav_surface.hpp"
#include "engine/nav/nav_system.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/level/math_custom.hpp"
#include "game/level/pathway.hpp"
#include "game/level/smooth_flow.hpp"
#include "game/play/game_play_controller.hpp"
#include "game/scenes/route_guidance.hpp"
#include "packages/arrows/arrow_drawer.hpp"
#include "packages/minimap/map_layer.hpp"

namespace {

// With this step 50 frames are 0.83 s and 70 frames are 1.17 s, either side of the one-second wait
// before arrows appear.
constexpr double kFrame = 1.0 / 60;

// Starts the arrow path as a routine of its own, as the trip flow does.
class Caller : public cb::Behaviour {};

// An L of road: x 0..60 along z 0..10, then up z from 10 to 60 at x 50..60.
void buildRoad(cb::Scene& s) {
  // The quads meet along z = 10 between x 50 and 60. A straight line from (5, 5) to (55, 55) would
  // leave the road at the inner corner (50, 10), so a route round the bend needs at least three
  // corners.
  auto* road = s.create("Road").add<cb::NavSurface>();
  road->setQuad({0, 0, 0}, {60, 0, 0}, {60, 0, 10}, {0, 0, 10});
  road->addQuad({50, 0, 10}, {60, 0, 10}, {60, 0, 60}, {50, 0, 60});
}

// The raw pointers are filled while the scene loads and belong to that scene. The flyer starts
// switched off, because switching it on is what begins a flight.
class GuidanceTest : public ::testing::Test {
 protected:
  cb::NavSystem nav;  // outlives the engine, which unloads its scene on the way out
  cb::Engine engine;
  game::Pathway* pathway = nullptr;
  cb::ArrowDrawer* arrowTemplate = nullptr;
  Caller* caller = nullptr;
  cb::SceneObject* flyer = nullptr;
  game::SmoothFlow* flow = nullptr;
  cb::Camera* driveCamera = nullptr;
  cb::SceneObject* flightStart = nullptr;

  GuidanceTest() {
    cb::Log::get().setEcho(false);
    engine.addSystem(&nav);
    engine.registerScene("Trip", [this](cb::Scene& s) {
      buildRoad(s);
      cb::SceneObject& arrows = s.create("Pathway");
      pathway = arrows.add<game::Pathway>();
      cb::SceneObject& tmpl = s.create("Arrow", &arrows);
      arrowTemplate = tmpl.add<cb::ArrowDrawer>();
      tmpl.setActive(false);
      pathway->arrowobj = arrowTemplate;
      caller = s.create("Trip").add<Caller>();

      driveCamera = s.create("Drive").add<cb::Camera>();
      // Differs from the 300 that a finished flight leaves behind, so the change can be seen.
      driveCamera->farClipPlane = 700;
      flightStart = &s.create("Bus");
      flyer = &s.create("CutScene");
      flow = flyer->add<game::SmoothFlow>();
      flow->driveCamera = driveCamera;
      flow->target = flightStart;
      flyer->setActive(false);
    });
    engine.loadSceneNow("Trip");
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.runFrame(kFrame);
  }
  // The routine runs on the caller and not on the pathway, so it can still be waiting when the
  // pathway is destroyed.
  void drawPath(glm::vec3 from, glm::vec3 to) {
    caller->startRoutine(game::Pathway::This->DrawPath(from, to));
  }
  // Skips arrows whose object is gone, but an object without a drawer still yields a null entry,
  // which callers have to check.
  std::vector<cb::ArrowDrawer*> liveArrows() const {
    std::vector<cb::ArrowDrawer*> out;
    for (auto& a : pathway->arrows)
      if (cb::SceneObject* o = a.get()) out.push_back(o->get<cb::ArrowDrawer>());
    return out;
  }
};

// A path of n corners gives n - 1 arrows, each running from one corner to the next. The second
// case begins with the first one's arrows in place, so its early empty check also covers their
// removal.
TEST_F(GuidanceTest, LaysOneActiveArrowPerSegmentAfterOneSecond) {
  struct Case {
    const char* name;
    glm::vec3 from, to;
    std::size_t minCorners;
  };
  const Case cases[] = {
      {"straight along the arm", {5, 0, 5}, {40, 0, 5}, 2},
      {"round the bend", {5, 0, 5}, {55, 0, 55}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    drawPath(c.from, c.to);
    frames(50);  // under a second: nothing yet
    EXPECT_TRUE(pathway->arrows.empty());
    frames(20);

    const auto& corners = pathway->path.corners;
    ASSERT_GE(corners.size(), c.minCorners);
    auto arrows = liveArrows();
    ASSERT_EQ(arrows.size(), corners.size() - 1);
    for (std::size_t i = 0; i < arrows.size(); ++i) {
      ASSERT_NE(arrows[i], nullptr);
      EXPECT_TRUE(arrows[i]->object().activeInHierarchy())
          << "copies show though the template is off";
      EXPECT_EQ(arrows[i]->startPoint, corners[i]);
      EXPECT_EQ(arrows[i]->endPoint, corners[i + 1]);
      EXPECT_GT(arrows[i]->length(), 0.0f);
    }
    EXPECT_FALSE(arrowTemplate->object().activeSelf());
  }
}

TEST_F(GuidanceTest, NewPathRemovesTheOldArrowsBeforeItsWait) {
  drawPath({5, 0, 5}, {55, 0, 55});
  frames(70);
  // Copies the references, since the pathway's own list is emptied by the next draw.
  std::vector<cb::Ref<cb::SceneObject>> old = pathway->arrows;
  ASSERT_GE(old.size(), 2u);

  drawPath({5, 0, 5}, {40, 0, 5});
  // No frame has run yet: starting the routine already carries it through the clearing, up to its
  // wait.
  EXPECT_TRUE(pathway->arrows.empty());
  frames(1);
  for (auto& a : old) EXPECT_FALSE(a) << "an old arrow outlived the new path's start";
  EXPECT_GE(pathway->path.corners.size(), 3u) << "the old path is kept until the new one is found";

  // 61 frames in total, 1.02 s, just past the wait.
  frames(60);
  EXPECT_EQ(liveArrows().size(), pathway->path.corners.size() - 1);
  // The old route ended at x = 55, so an end at 40 proves that the new one replaced it.
  EXPECT_NEAR(pathway->path.corners.back().x, 40.0f, 0.1f);
}

TEST_F(GuidanceTest, NoPathOrNoTemplateLaysNothing) {
  drawPath({200, 0, 200}, {40, 0, 5});  // starts far off the road
  frames(70);
  EXPECT_TRUE(pathway->path.corners.empty());
  EXPECT_TRUE(pathway->arrows.empty());

  cb::LogCapture log;
  // Without a template the route is still found and kept; just the arrows are left out, and two
  // draws log a single message.
  pathway->arrowobj = nullptr;
  drawPath({5, 0, 5}, {40, 0, 5});
  drawPath({5, 0, 5}, {40, 0, 5});
  frames(70);
  EXPECT_FALSE(pathway->path.corners.empty());
  EXPECT_TRUE(pathway->arrows.empty());
  EXPECT_EQ(log.count("no arrow template"), 1);
}

TEST_F(GuidanceTest, PathwayGoneDuringTheWaitEndsTheRoutineQuietly) {
  drawPath({5, 0, 5}, {40, 0, 5});
  // The routine is in its wait here and has to find the pathway gone when it resumes.
  engine.destroy(pathway->object());
  frames(70);
  EXPECT_FALSE(game::Pathway::This);
}

// Corners 1 and 2 each lie within 5 m of the one before them (2 is 6 m from corner 0), corner 4
// within 5 m of corner 3, which is the last one the camera flies to.
const std::vector<glm::vec3> kFlightCorners = {
    {0, 0, 0}, {3, 0, 0}, {6, 0, 0}, {20, 0, 10}, {20, 0, 14}};

// Corners less than 5 m from their predecessor are passed over: 1 and 2 lie 3 m on, while 3 is
// about 17 m from 2 and becomes the next aim. Corner 4 is 4 m past 3, so the flight ends without
// aiming at it.
TEST_F(GuidanceTest, CameraFliesTheCornersSkippingNearOnesAndPinsX) {
  pathway->path.corners = kFlightCorners;
  flightStart->setPosition({1, 0, 2});
  flow->smoothSpeed = 0.5f;
  flow->offset = {2, 3, 0};

  flyer->setActive(true);
  frames(13);  // 0.2 s: placed above the start
  // The start (1, 0, 2) plus five on each axis; the offset of (2, 3, 0) plays no part yet.
  EXPECT_EQ(flyer->position(), glm::vec3(6, 5, 7));
  EXPECT_TRUE(flow->PathCorners.empty());
  frames(60);
  // Has to hold before going on, as the loop below uses the flight's index to look up these
  // corners.
  ASSERT_EQ(flow->PathCorners, kFlightCorners);

  std::set<int> flown;
  // The bound of 600 frames, ten seconds, keeps a flight that never ends from hanging the test.
  for (int i = 0; i < 600 && flyer->activeSelf(); ++i) {
    // Read before the frame runs, because that frame may move the index on after placing the
    // camera.
    int aimed = flow->index;
    flown.insert(aimed);
    frames(1);
    if (!flyer->activeSelf()) break;
    // The x coordinate does not ease toward its goal: on the first frame aimed at corner 3 it is
    // already 20 + 2 = 22.
    EXPECT_FLOAT_EQ(flyer->position().x, kFlightCorners[aimed].x + 2) << "frame " << i;
  }
  EXPECT_FALSE(flyer->activeSelf());
  EXPECT_EQ(flown, (std::set<int>{0, 3}));
  EXPECT_EQ(flow->index, 0);
  // The last corner is remembered although the camera never aimed at it.
  EXPECT_EQ(flow->PreviousSavePos, kFlightCorners.back());
  EXPECT_EQ(driveCamera->farClipPlane, 300.0f);

  // The next flight starts above the last corner of this one.
  pathway->path.corners = {{20, 0, 14}, {40, 0, 14}};
  flyer->setActive(true);
  frames(13);
  // The remembered corner (20, 0, 14) plus five on each axis. The bus has not moved, so starting
  // from it would have given (6, 5, 7) again.
  EXPECT_EQ(flyer->position(), glm::vec3(25, 5, 19));
  frames(60);
  EXPECT_EQ(flow->PathCorners.size(), 2u);
}

// The gameplay scene's guidance as the scene builder makes it, driven the way the level does.
TEST(RouteGuidanceScene, BuiltPiecesWorkTogether) {
  cb::Log::get().setEcho(false);
  cb::NavSystem nav;
  cb::Engine engine;
  engine.addSystem(&nav);
  game::RouteGuidanceObjects built;
  game::GamePlayController* gm = nullptr;
  cb::Camera* drive = nullptr;
  cb::SceneObject* bus = nullptr;
  Caller* caller = nullptr;
  engine.registerScene("GamePlay", [&](cb::Scene& s) {
    buildRoad(s);
    bus = &s.create("Bus");
    bus->setPosition({5, 0, 5});
    drive = s.create("Main Camera").add<cb::Camera>();
    gm = s.create("Level").add<game::GamePlayController>();
    gm->currentPlayer = bus;
    caller = s.create("Trip").add<Caller>();
    built = game::buildRouteGuidance(s, gm, drive);
  });
  engine.loadSceneNow("GamePlay");
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) engine.runFrame(kFrame);
  };

  game::CollectableSpawner* line = built.routeLine.get();
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(gm->mapPathMaker, line);
  cb::SceneObject& stop = engine.activeScene()->create("Stop");
  stop.setPosition({55, 0, 55});
  frames(1);
  gm->setTargetOfMapPathMaker(&stop);
  // 20 frames are 0.33 s, enough for the countdown.
  frames(20);  // the first route comes once the countdown from 0.25 s has run out
  ASSERT_GE(line->wayPoints().size(), 3u);
  cb::LineRenderer* mapLine = line->pathForMap.get();
  ASSERT_NE(mapLine, nullptr);
  // The map line carries one point for each way point of the route.
  EXPECT_EQ(mapLine->points.size(), line->wayPoints().size());
  EXPECT_TRUE(mapLine->object().activeInHierarchy());
  EXPECT_FALSE(drive->seesLayer(mapLine->object().layer)) << "the map line stays off the road view";
  EXPECT_EQ(mapLine->object().layer, cb::kMapOnlyLayer);
  EXPECT_TRUE(drive->seesLayer(line->Path->object().layer));

  caller->startRoutine(game::Pathway::This->DrawPath(bus->position(), stop.position()));
  frames(70);
  ASSERT_EQ(built.pathway.get(), game::Pathway::This.get());
  const auto& arrows = built.pathway->arrows;
  ASSERT_EQ(arrows.size(), built.pathway->path.corners.size() - 1);
  for (auto& a : arrows) EXPECT_TRUE(a && a->activeInHierarchy());

  cb::SceneObject* flyer = built.smoothFlowCamera.get();
  ASSERT_NE(flyer, nullptr);
  EXPECT_FALSE(flyer->activeSelf());
  cb::Camera* cut = flyer->get<cb::Camera>();
  ASSERT_NE(cut, nullptr);
  EXPECT_GT(cut->depth, drive->depth) << "the flight draws over the driving view";
  flyer->setActive(true);
  // Ten seconds, time enough for the start-up and the whole flight.
  frames(600);
  EXPECT_FALSE(flyer->activeSelf()) << "the flight ends by itself";
  EXPECT_EQ(drive->farClipPlane, 300.0f);
}

TEST_F(GuidanceTest, FlightWithoutAPathEndsInsteadOfHidingTheRoad) {
  pathway->path.corners.clear();
  flyer->setActive(true);
  // 80 frames are 1.33 s, past the time by which a flight with a path has copied its corners.
  frames(80);
  EXPECT_FALSE(flyer->activeSelf());
  EXPECT_EQ(driveCamera->farClipPlane, 300.0f);
  EXPECT_EQ(flow->PreviousSavePos, glm::vec3(0)) << "the next flight still starts above the bus";
}

// The badge sits under a panel so that a turned parent can be told apart from the element's own
// rotation.
class MathCustomTest : public ::testing::Test {
 protected:
  cb::Engine engine;
  cb::ui::RectTransform* parentRect = nullptr;
  cb::ui::RectTransform* rect = nullptr;
  game::MathCustom* motion = nullptr;

  MathCustomTest() {
    cb::Log::get().setEcho(false);
    engine.registerScene("Menu", [this](cb::Scene& s) {
      cb::SceneObject& panel = s.create("Panel");
      parentRect = panel.add<cb::ui::RectTransform>();
      cb::SceneObject& badge = s.create("Badge", &panel);
      rect = badge.add<cb::ui::RectTransform>();
      motion = badge.add<game::MathCustom>();
    });
    engine.loadSceneNow("Menu");
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.runFrame(kFrame);
  }
};

// At 10 units a frame, B at 100 is reached in the tenth frame, and that same frame puts the
// element back at A. The value 100 is therefore never seen between frames.
TEST_F(MathCustomTest, SlideReachesBInTheTenthFrameAndJumpsBackToA) {
  motion->rate = 10;
  motion->posA = {0, 0, 0};
  motion->posB = {100, 0, 0};
  for (int frame = 1; frame <= 9; ++frame) {
    frames(1);
    EXPECT_FLOAT_EQ(rect->anchoredPosition.x, 10.0f * frame) << "frame " << frame;
  }
  frames(1);
  EXPECT_EQ(rect->anchoredPosition, glm::vec2(0, 0));
  frames(1);
  EXPECT_FLOAT_EQ(rect->anchoredPosition.x, 10.0f);
}

// Here rate is the blend between posA and posB, held to 0..1. At 0.25 the angle is 10 + 0.25 * 80
// = 30, while 2.5 gives B just as 1 does. Reaching B sets sign to -1 and reaching A sets it to 1.
TEST_F(MathCustomTest, ScaleAndRotationHoldTheClampedBlend) {
  struct Case {
    game::AnimationType type;
    float rate;
    glm::vec3 expected;
    int sign;
  };
  const glm::vec3 a{1, 1, 10}, b{3, 2, 90};
  const Case cases[] = {
      {game::AnimationType::Scale, 0, a, 1},
      {game::AnimationType::Scale, 1, b, -1},
      {game::AnimationType::Scale, 4, b, -1},
      {game::AnimationType::Scale, -2, a, 1},
      {game::AnimationType::Scale, 0.5f, {2, 1.5f, 50}, 7},
      {game::AnimationType::Rotation, 0, a, 1},
      {game::AnimationType::Rotation, 1, b, -1},
      {game::AnimationType::Rotation, 2.5f, b, -1},
      {game::AnimationType::Rotation, 0.25f, {1.5f, 1.25f, 30}, 7},
  };
  parentRect->rotation = 20;  // the angle set is the element's own in the canvas
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << static_cast<int>(c.type) << " rate " << c.rate);
    rect->localScale = glm::vec3(1);
    rect->rotation = 0;
    motion->animtype = c.type;
    motion->rate = c.rate;
    motion->posA = a;
    motion->posB = b;
    // Neither end writes a 7, so finding it afterwards shows that sign was not touched.
    motion->sign = 7;  // left alone between the ends
    // Two frames, since the blend must hold its value and not creep on with each frame.
    frames(2);
    if (c.type == game::AnimationType::Scale) {
      EXPECT_FLOAT_EQ(rect->localScale.x, c.expected.x);
      EXPECT_FLOAT_EQ(rect->localScale.y, c.expected.y);
      EXPECT_EQ(rect->rotation, 0.0f);
    } else {
      // The parent's 20 degrees count toward the result: for an expected 30 the element itself is
      // turned by 10. Only z of the two positions is used as the angle.
      EXPECT_FLOAT_EQ(rect->rotation + parentRect->rotation, c.expected.z);
      EXPECT_EQ(rect->localScale, glm::vec3(1));
    }
    EXPECT_EQ(motion->sign, c.sign);
  }
}

}  // namespace
