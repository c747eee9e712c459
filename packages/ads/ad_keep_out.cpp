/*
 * Gathers the screen rectangles that banners have to avoid. Each keep-out appends either its own
 * rectangle or those of the enabled controls under it, and adKeepOutRects joins them into one
 * list, in which rectangles may overlap or repeat.
 */
#include "packages/ads/ad_keep_out.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/selectable.hpp"

namespace cb {

namespace {

// A canvas group faded out (a map or panel that is leaving or hidden by alpha) shows nothing.
bool faded(const SceneObject& o) {
  // The walk starts at the object itself and climbs to the root, so one faded group hides
  // everything below it.
  for (const SceneObject* p = &o; p; p = p->parent())
    if (auto* g = p->get<ui::CanvasGroup>(); g && g->alpha <= 0.01f) return true;
  return false;
}

void add(const SceneObject& o, std::vector<ui::Rect>& out) {
  auto* rt = o.get<ui::RectTransform>();
  if (!rt || !rt->laidOut()) return;
  ui::Rect r = rt->screenRect();
  if (!r.empty()) out.push_back(r);
}

}  // namespace

void AdKeepOut::collect(std::vector<ui::Rect>& out) const {
  const SceneObject& o = object();
  if (!o.activeInHierarchy() || faded(o)) return;
  if (cover == Cover::Whole) {
    add(o, out);
    return;
  }
  for (auto* s : o.getAllInChildren<ui::Selectable>())
    if (s->enabled() && !faded(s->object())) add(s->object(), out);
}

void keepFreeOfAds(SceneObject& o, AdKeepOut::Cover cover) {
  // Marking an object again reuses its component, so the last cover wins.
  auto* k = o.get<AdKeepOut>();
  if (!k) k = o.add<AdKeepOut>();
  k->cover = cover;
}

std::vector<ui::Rect> adKeepOutRects(Engine& engine) {
  std::vector<ui::Rect> out;
  for (auto* k : engine.findObjectsOfType<AdKeepOut>()) k->collect(out);
  return out;
}

}  // namespace cb
