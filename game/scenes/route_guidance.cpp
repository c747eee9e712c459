#include "game/scenes/route_guidance.hpp"

#include <memory>

#include "engine/core/scene.hpp"
#include "engine/render/image.hpp"
#include "engine/render/line_renderer.hpp"
#include "engine/render/material.hpp"
#include "game/play/texture_uv_offset_for_line.hpp"
#include "packages/arrows/arrow_drawer.hpp"
#include "packages/minimap/map_layer.hpp"

namespace game {

namespace {

const glm::vec4 kRouteColour{0.25f, 0.85f, 1.0f, 1.0f};
const glm::vec4 kMapRouteColour{0.2f, 0.7f, 1.0f, 1.0f};
const glm::vec4 kArrowColour{1.0f, 0.9f, 0.05f, 1.0f};
// Metres above the lanes (the asphalt): over the road markings (2-3 cm), under every vehicle.
// The arrows lie a little higher, so where both guides share a lane the arrows stay whole.
constexpr float kOnTheRoad = 0.05f;
constexpr float kArrowsOnTheRoad = 0.1f;

// Chevrons pointing along v (the line's length): bright marks on a softer band, so the scroll
// reads as flow towards the stop.
cb::ImagePtr chevronTexture() {
  constexpr int kSize = 32;
  auto img = std::make_shared<cb::Image>(kSize, kSize);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      int across = x < kSize / 2 ? kSize / 2 - 1 - x : x - kSize / 2;  // 0 at the middle
      int along = (y - across + kSize) % kSize;
      bool mark = along < kSize / 3;
      std::uint8_t v = mark ? 255 : 150;
      std::uint8_t* p = img->pixel(x, y);
      p[0] = p[1] = p[2] = v;
      p[3] = 255;
    }
  }
  return img;
}

cb::LineRenderer& addLine(cb::SceneObject& o, float width, const glm::vec4& colour,
                          std::string name) {
  auto* line = o.add<cb::LineRenderer>();
  line->width = width;
  line->material = cb::makeMaterial(colour, std::move(name));
  line->material->unlit = true;
  return *line;
}

}  // namespace

RouteGuidanceObjects buildRouteGuidance(cb::Scene& s, GamePlayController* gm,
                                        cb::Camera* driveCamera) {
  RouteGuidanceObjects out;

  // ---- the route line: a spawner with its two lines on objects of their own
  auto& guidance = s.create("RouteGuidance");
  auto* spawner = guidance.add<CollectableSpawner>();
  spawner->gmControl = gm;
  // Flat on the asphalt, just above the paint: vehicles stand on it and hide it, never the other
  // way round.
  spawner->PathHeightOffset = kOnTheRoad;
  if (gm) gm->mapPathMaker = spawner;

  auto& road = s.create("RouteLine", &guidance);
  // Narrower than the arrows' shafts: where both guides share a lane the route line runs down
  // the middle of the arrows and both stay in sight.
  cb::LineRenderer& roadLine = addLine(road, 1.4f, kRouteColour, "RouteLine");
  roadLine.material->texture = chevronTexture();
  roadLine.material->textureScale = {1.0f, 0.4f};  // one chevron every 2.5 m
  auto* scroll = road.add<TextureUVOffsetForLine>();
  scroll->scrollOfset = {0, -1.2f};  // the offset falls, so the chevrons travel towards the stop
  spawner->Path = &roadLine;

  auto& map = s.create("MapRouteLine", &guidance);
  cb::LineRenderer& mapLine = addLine(map, 7.0f, kMapRouteColour, "MapRouteLine");
  cb::showOnMapsOnly(map);
  spawner->pathForMap = &mapLine;
  if (driveCamera) driveCamera->cullingMask = cb::worldViewMask(driveCamera->cullingMask);
  out.routeLine = spawner;

  // ---- the trip's arrow path; the template stays off and only its copies show
  auto& arrows = s.create("Pathway");
  auto* pathway = arrows.add<Pathway>();
  auto& arrowTemplate = s.create("ArrowTemplate", &arrows);
  auto* drawer = arrowTemplate.add<cb::ArrowDrawer>();
  drawer->color = kArrowColour;
  drawer->lift = kArrowsOnTheRoad;
  // Broad enough to read from the chase camera 14 m behind the bus, yet inside the 3.5 m lane
  // (never over the centre line), and wider than the route line, so where both lie on one lane
  // the arrows still show.
  drawer->shape.shaftWidth = 1.6f;
  drawer->shape.headWidth = 3.2f;
  drawer->shape.headLength = 3.0f;
  drawer->shape.endGap = 0.6f;
  drawer->shape.repeat = 10.0f;  // a row of arrows along a long straight, not one band
  arrowTemplate.setActive(false);
  pathway->arrowobj = drawer;
  out.pathway = pathway;

  // ---- the cut-scene camera, off until the trip switches it on
  auto& flyer = s.create("SmoothFlowCamera");
  auto* cam = flyer.add<cb::Camera>();
  cam->farClipPlane = 700;
  cam->depth = (driveCamera ? driveCamera->depth : 0) + 1;
  cam->cullingMask = cb::worldViewMask();
  auto* flow = flyer.add<SmoothFlow>();
  flow->driveCamera = driveCamera;
  flow->offset = {0, 10, 0};
  if (gm) flow->target = gm->currentPlayer;
  flyer.setActive(false);
  out.smoothFlow = flow;
  out.smoothFlowCamera = &flyer;
  return out;
}

}  // namespace game
