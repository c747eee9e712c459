// The round minimap in the corner and the full-screen big map, each with the camera that draws it
// over the plan of the city both share.

#include <optional>

#include "engine/anim/clip_builder.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/ui/canvas_group.hpp"
#include "game/scenes/hud/big_map_marks.hpp"
#include "game/scenes/hud/hud_sections.hpp"
#include "game/scenes/hud/hud_style.hpp"
#include "game/scenes/hud/hud_widgets.hpp"
#include "packages/minimap/map_marker_texture.hpp"
#include "packages/minimap/map_plan.hpp"

namespace game::hud {

namespace {
// Above the tallest building (the map cameras see no fog, so the height is free).
constexpr float kMapHeight = 110;
// Round the city's rectangle on the plan: the minimap's reach from the bus on the ring road
// (its 45 m and the kerb lanes' pavements), so the picture never runs out at its edge.
constexpr float kPlanMargin = 60;
// About the minimap's own texels per metre on a 720-line screen, in a picture of a few MB.
constexpr int kPlanTextureSize = 1024;

ui::Image& marker(cb::Scene& s, cb::SceneObject& view, float size) {
  auto& m = element(s, view, "Marker", Box::at({0.5f, 0.5f}, {0, 0}, {size, size}));
  auto* img = m.add<ui::Image>();
  img->texture = cb::makeMapMarkerTexture();
  img->color = style::kAccent;
  img->raycastTarget = false;
  return *img;
}
}  // namespace

void buildMinimap(cb::Scene& s, cb::SceneObject& canvas, HudObjects& h, const HudOptions& o) {
  // Under the pause button, top right.
  auto& view = element(s, canvas, "MiniMap", Box::at({1, 1}, {-style::kMargin, -108}, {208, 208}));
  auto* image = view.add<cb::MapImage>();
  image->shape = cb::MapShape::Circle;
  image->borderWidth = 5;
  image->borderColor = style::kWhite;
  image->raycastTarget = false;
  auto& mark = marker(s, view, 34);
  h.miniMap = &view;
  h.miniMapView = image;

  if (!o.mapCameras) return;
  // The scenery both maps show, drawn once.
  auto& planObject = s.create("MapPlan");
  auto* plan = planObject.add<cb::MapPlan>();
  plan->boundsMin = o.cityMin;
  plan->boundsMax = o.cityMax;
  plan->margin = kPlanMargin;
  plan->height = kMapHeight;
  plan->textureSize = kPlanTextureSize;
  h.mapPlan = plan;

  auto& cam = s.create("MinimapCamera");
  auto* map = cam.add<cb::Minimap>();
  // Low enough that the street's distance fog (from 120 m) leaves the picture clear.
  map->height = kMapHeight;
  map->target = o.mapTarget;
  map->view = image;
  map->marker = mark.rectTransform();
  h.miniMapCamera = &cam;
  h.minimap = map;
}

void buildBigMap(cb::Scene& s, cb::SceneObject& canvas, HudObjects& h, const HudOptions& o) {
  using namespace style;
  auto& big = element(s, canvas, "BigMap", Box::fill());
  auto* image = big.add<cb::MapImage>();
  image->shape = cb::MapShape::Square;
  big.add<ui::CanvasGroup>();
  // The places marked on the map, under the bus's arrow.
  auto& places = element(s, big, "Marks", Box::fill());
  auto& mark = marker(s, big, 44);
  mark.color = kBusMark;
  h.bigMap = &big;
  h.bigMapImage = image;

  auto& title = element(s, big, "Title", Box::at({0, 1}, {kMargin, -20}, {230, 64}));
  chip(title, kChipSoft, 32);
  iconImage(s, title, "Icon", Icon::Map, Box::at({0, 0.5f}, {20, 0}, {34, 34}), kAccent);
  label(s, title, "Text", "City map", {26, kWhite, true, ui::TextAlign::MiddleLeft},
        Box::fill({66, 0, 12, 0}));
  // What the marks stand for, bottom left beside the map.
  struct Entry {
    std::optional<MapPlace> place;  // none: the bus's arrow
    const char* caption;
  };
  const Entry entries[] = {{std::nullopt, "Your bus"},
                           {MapPlace::PickUp, "Rider pick-up"},
                           {MapPlace::Drop, "Rider drop"},
                           {MapPlace::TaskStop, "Bus stop"},
                           {MapPlace::FuelStation, "Filling station"}};
  constexpr float kRow = 40;
  auto& legend = element(s, big, "Legend",
                         Box::at({0, 0}, {kMargin, kMargin}, {236, kRow * 5 + 20}, {0, 0}));
  chip(legend, kChipSoft, 24).raycastTarget = false;
  float y = -10 - kRow / 2;
  for (const Entry& e : entries) {
    auto& row = element(s, legend, e.caption, Box{{0, 1}, {1, 1}, {0.5f, 0.5f}, {0, y}, {0, kRow}});
    auto& slot = element(s, row, "Mark", Box::at({0, 0.5f}, {16, 0}, {30, 30}, {0, 0.5f}));
    if (e.place) {
      makeMapMark(slot, *e.place, 30);
    } else {
      marker(s, slot, 30).color = kBusMark;
    }
    label(s, row, "Caption", e.caption, {19, kWhite, true, ui::TextAlign::MiddleLeft},
          Box::fill({56, 0, 10, 0}));
    y -= kRow;
  }

  h.bigMapCloseBtn = &roundButton(s, big, "CloseBtn", Icon::Close,
                                  Box::at({1, 1}, {-kMargin, -20}, {72, 72}), kChip);

  const float in = 0.25f, out = 0.2f;
  cb::ClipPtr enter =
      cb::ClipBuilder("in", in).curve("", "CanvasGroup", "alpha", {{0, 0}, {in, 1}});
  cb::ClipPtr leave =
      cb::ClipBuilder("out", out).curve("", "CanvasGroup", "alpha", {{0, 1}, {out, 0}});
  big.add<cb::Animator>(enteringController(enter, leave, "BigMap"),
                        cb::AnimatorUpdateMode::RealTime);
  big.setActive(false);

  if (!o.mapCameras) return;
  auto& cam = s.create("BigMapCamera");
  auto* map = cam.add<cb::BigMap>();
  map->height = kMapHeight;
  map->boundsMin = o.cityMin;
  map->boundsMax = o.cityMax;
  map->target = o.mapTarget;
  map->view = image;
  map->marker = mark.rectTransform();
  cam.setActive(false);
  h.bigMapCamera = &cam;
  h.bigMapView = map;
  auto* marks = big.add<BigMapMarks>();
  marks->map = map;
  marks->marks = &places;
}

}  // namespace game::hud
