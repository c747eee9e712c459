#include <gtest/gtest.h>

#include "engine/core/core.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/ui.hpp"
#include "packages/minimap/big_map.hpp"
#include "packages/minimap/map_framing.hpp"
#include "packages/minimap/map_image.hpp"
#include "packages/minimap/map_layer.hpp"
#include "packages/minimap/minimap.hpp"

namespace {

constexpr double kFrame = 1.0 / 60.0;
namespace ui = cb::ui;

// A bus, the HUD with the minimap view and its marker, the big-map view with its own marker,
// and the two map cameras, laid out by a headless UI.
class Maps : public ::testing::Test {
 protected:
  cb::Engine engine;
  ui::UiSystem uiSystem{engine};
  cb::SceneObject* bus = nullptr;
  cb::Minimap* minimap = nullptr;
  cb::BigMap* bigMap = nullptr;
  cb::MapImage* miniView = nullptr;
  ui::RawImage* bigView = nullptr;
  ui::RectTransform* miniMarker = nullptr;
  ui::RectTransform* bigMarker = nullptr;

  Maps() {
    cb::Log::get().setEcho(false);
    engine.addSystem(&uiSystem);
    engine.registerScene("S", [&](cb::Scene& s) {
      bus = &s.create("Bus");
      bus->tag = "Player";
      auto& hud = s.create("HUD");
      hud.add<ui::Canvas>();
      hud.add<ui::RectTransform>();

      auto& mini = s.create("miniMap", &hud);
      auto* rt = mini.add<ui::RectTransform>();
      rt->anchorMin = rt->anchorMax = {1, 1};
      rt->pivot = {1, 1};
      rt->sizeDelta = {220, 220};
      miniView = mini.add<cb::MapImage>();
      miniMarker = markerUnder(s, mini);

      auto& big = s.create("bigMap", &hud);
      big.add<ui::RectTransform>()->stretch();
      bigView = big.add<ui::RawImage>();
      bigMarker = markerUnder(s, big);
      big.setActive(false);

      auto& miniCam = s.create("MinimapCamera");
      minimap = miniCam.add<cb::Minimap>();
      minimap->target = bus;
      minimap->view = miniView;
      minimap->marker = miniMarker;

      // The scene gives the big map its camera; the minimap adds its own.
      auto& bigCam = s.create("bigMapCamera");
      bigCam.add<cb::Camera>();
      bigMap = bigCam.add<cb::BigMap>();
      bigMap->boundsMin = {-300, -300};
      bigMap->boundsMax = {300, 300};
      bigMap->target = bus;
      bigMap->view = bigView;
      bigMap->marker = bigMarker;
      bigCam.setActive(false);
    });
    engine.loadSceneNow("S");
  }

  static ui::RectTransform* markerUnder(cb::Scene& s, cb::SceneObject& parent) {
    auto& m = s.create("BusMarker", &parent);
    auto* rt = m.add<ui::RectTransform>();
    rt->sizeDelta = {32, 32};
    m.add<ui::Image>();
    return rt;
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.runFrame(kFrame);
  }
  // Where a world point lands in a camera's texture, 0..1 from the bottom left.
  static glm::vec2 onPicture(const cb::Camera& cam, glm::vec3 world) {
    glm::ivec2 size = cam.targetSize({1280, 720});
    glm::vec3 p = cam.worldToScreenPoint(world, {1280, 720});
    return {p.x / static_cast<float>(size.x), 1 - p.y / static_cast<float>(size.y)};
  }
};

}  // namespace

TEST_F(Maps, MinimapCameraFollowsTheBusFromAboveIntoTheHudPicture) {
  cb::Camera* cam = minimap->camera();
  ASSERT_NE(cam, nullptr);
  EXPECT_TRUE(cam->orthographic);
  ASSERT_TRUE(cam->targetTexture);
  EXPECT_NE(cam->targetTexture->renderTarget, 0);
  EXPECT_EQ(miniView->texture, cam->targetTexture);

  struct Step {
    glm::vec3 position;
    float yaw;  // degrees, the bus turning right
  };
  for (Step step : {Step{{0, 0, 0}, 0}, Step{{40, 0.5f, 25}, 90}, Step{{-120, 0, 80}, 225}}) {
    SCOPED_TRACE(step.yaw);
    bus->setPosition(step.position);
    bus->setEulerAngles({0, step.yaw, 0});
    frames(1);
    EXPECT_EQ(cam->object().position(), step.position + glm::vec3(0, minimap->height, 0));
    EXPECT_FLOAT_EQ(cam->orthographicSize, minimap->viewSize);
    glm::vec2 centre = onPicture(*cam, step.position);
    EXPECT_NEAR(centre.x, 0.5f, 1e-4f);
    EXPECT_NEAR(centre.y, 0.5f, 1e-4f);
    // Heading-up: what lies ahead of the bus is straight up the picture.
    glm::vec2 ahead = onPicture(*cam, step.position + bus->forward() * 20.0f);
    EXPECT_NEAR(ahead.x, 0.5f, 1e-4f);
    EXPECT_GT(ahead.y, 0.7f);
    EXPECT_FLOAT_EQ(miniMarker->rotation, 0.0f);
  }

  // North-up: the map stays still and the marker turns (counter-clockwise in the UI's terms).
  minimap->rotateWithTarget = false;
  bus->setEulerAngles({0, 90, 0});
  frames(1);
  EXPECT_GT(onPicture(*cam, bus->position() + glm::vec3(0, 0, 20)).y, 0.7f);
  EXPECT_NEAR(miniMarker->rotation, -90.0f, 1e-3f);
}

TEST_F(Maps, MinimapDrawsOnlyWhileItsViewIsShown) {
  cb::Camera* cam = minimap->camera();
  frames(1);
  EXPECT_TRUE(cam->isActiveAndEnabled());
  miniView->object().setActive(false);  // the big map opens
  frames(1);
  EXPECT_FALSE(cam->isActiveAndEnabled());
  bus->setPosition({10, 0, 10});
  miniView->object().setActive(true);
  frames(1);
  EXPECT_TRUE(cam->isActiveAndEnabled());
  EXPECT_EQ(cam->object().position(), glm::vec3(10, minimap->height, 10));
}

TEST_F(Maps, BigMapShowsTheWholeCityWithTheMarkerWhereTheBusIs) {
  bus->setPosition({150, 0, -75});
  bus->setEulerAngles({0, 180, 0});
  frames(1);
  EXPECT_FALSE(bigMap->camera()->isActiveAndEnabled());

  // Opening the big map: its view and its camera are switched on, and the game runs nearly still.
  bigView->object().setActive(true);
  bigMap->show();
  engine.setTimeScale(0.001);
  frames(2);
  cb::Camera* cam = bigMap->camera();
  ASSERT_TRUE(cam->isActiveAndEnabled());
  ASSERT_TRUE(cam->targetTexture);
  EXPECT_EQ(bigView->texture, cam->targetTexture);
  // The picture takes the full-screen view's shape.
  EXPECT_NEAR(bigMap->aspect(), 1280.0f / 720.0f, 0.01f);
  for (glm::vec2 c :
       {glm::vec2(-300, -300), glm::vec2(300, 300), glm::vec2(-300, 300), glm::vec2(300, -300)}) {
    glm::vec2 p = onPicture(*cam, {c.x, 0, c.y});
    EXPECT_GT(p.y, 0.0f);
    EXPECT_LT(p.y, 1.0f);
    EXPECT_GT(p.x, 0.2f);  // a square city on a wide screen leaves room at the sides
    EXPECT_LT(p.x, 0.8f);
  }
  glm::vec2 busOnMap = onPicture(*cam, bus->position());
  EXPECT_NEAR(bigMarker->anchorMin.x, busOnMap.x, 1e-4f);
  EXPECT_NEAR(bigMarker->anchorMin.y, busOnMap.y, 1e-4f);
  EXPECT_EQ(bigMarker->anchorMin, bigMarker->anchorMax);
  EXPECT_NEAR(std::abs(bigMarker->rotation), 180.0f, 1e-3f);

  // The marker follows the bus while the map is open; a smaller city is framed again.
  bus->setPosition({-200, 0, 100});
  bigMap->fitTo({-250, -150}, {250, 150});
  frames(1);
  busOnMap = onPicture(*cam, bus->position());
  EXPECT_NEAR(bigMarker->anchorMin.x, busOnMap.x, 1e-4f);
  EXPECT_NEAR(onPicture(*cam, {0, 0, 150}).y, 1 - 10.0f / (2 * cam->orthographicSize), 1e-3f);

  bigMap->hide();
  frames(1);
  EXPECT_FALSE(cam->isActiveAndEnabled());
}

TEST_F(Maps, TheMapOnlyLayerIsLeftOutOfTheWorldView) {
  auto& line = engine.createObject("RouteLine");
  engine.createObject("Piece", &line);
  cb::showOnMapsOnly(line);
  EXPECT_EQ(line.child(0)->layer, cb::kMapOnlyLayer);
  cb::Camera world;
  world.cullingMask = cb::worldViewMask();
  EXPECT_FALSE(world.seesLayer(cb::kMapOnlyLayer));
  EXPECT_TRUE(world.seesLayer(0));
  EXPECT_TRUE(minimap->camera()->seesLayer(cb::kMapOnlyLayer));
}

// The maps show the scenery from their plan, the world view draws it as it stands.
TEST_F(Maps, TheSceneryIsLeftToThePlanByBothMapsOnly) {
  auto& block = engine.createObject("Block");
  engine.createObject("Roof", &block);
  cb::putInMapPlan(block);
  EXPECT_EQ(block.child(0)->layer, cb::kSceneryLayer);
  bigMap->show();
  frames(1);
  for (cb::Camera* map : {minimap->camera(), bigMap->camera()}) {
    EXPECT_FALSE(map->seesLayer(cb::kSceneryLayer)) << map->object().name;
    EXPECT_TRUE(map->seesLayer(cb::kDefaultLayer)) << map->object().name;
  }
  EXPECT_TRUE(cb::Camera().seesLayer(cb::kSceneryLayer));
  EXPECT_TRUE(cb::worldViewMask() & (1 << cb::kSceneryLayer));
}

TEST(MinimapSetUp, WithoutATargetItSaysSoOnceAndLeavesTheCameraBe) {
  cb::LogCapture log;
  cb::Engine engine;
  cb::Minimap* m = nullptr;
  engine.registerScene("S",
                       [&](cb::Scene& s) { m = s.create("MinimapCamera").add<cb::Minimap>(); });
  engine.loadSceneNow("S");
  for (int i = 0; i < 5; ++i) engine.runFrame(kFrame);
  EXPECT_EQ(log.count("no target"), 1);
  EXPECT_EQ(m->object().position(), glm::vec3(0));
}

TEST(MinimapPicture, AsManyPixelsAsTheViewShowsInStepsOf64) {
  struct Case {
    float viewPixels;
    int maxSize, side;
  } cases[] = {{208, 512, 256}, {256, 512, 256}, {257, 512, 320}, {10, 512, 64},
               {0, 512, 64},    {900, 512, 512}, {900, 8000, 960}};
  for (const auto& c : cases)
    EXPECT_EQ(cb::Minimap::pictureSizeFor(c.viewPixels, c.maxSize), c.side) << c.viewPixels;
}

TEST_F(Maps, MinimapPictureFollowsTheViewsSizeOnScreen) {
  cb::Camera* cam = minimap->camera();
  auto* rt = miniView->object().get<ui::RectTransform>();
  for (glm::ivec2 screen : {glm::ivec2{1280, 720}, glm::ivec2{2560, 1440}}) {
    SCOPED_TRACE(screen.x);
    uiSystem.setScreenSize(screen);
    frames(2);
    ui::Rect r = rt->screenRect();
    int side = cb::Minimap::pictureSizeFor(std::max(r.size.x, r.size.y), minimap->textureSize);
    ASSERT_TRUE(minimap->texture());
    EXPECT_EQ(minimap->texture()->width, side);
    EXPECT_EQ(minimap->texture()->height, side);
    EXPECT_GE(static_cast<float>(side), std::max(r.size.x, r.size.y));
    // The camera draws into the picture the view shows.
    EXPECT_EQ(cam->targetTexture, minimap->texture());
    EXPECT_EQ(miniView->texture, minimap->texture());
  }
}
