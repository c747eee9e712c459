/*
 * Lists a graphic's colour and touch flag as fields and caches the RectTransform found on its
 * object.
 */
#include "engine/ui/graphic.hpp"

#include "engine/core/scene_object.hpp"
#include "engine/ui/rect_transform.hpp"

namespace cb::ui {

void Graphic::describe(Fields& f) {
  f.field("color", color);
  f.field("raycastTarget", raycastTarget);
}

RectTransform* Graphic::rectTransform() const {
  RectTransform* r = rect_.get();
  // A cached transform that belongs to another object is not used; the lookup runs again on this
  // one.
  if (!r || &r->object() != &object()) {
    r = object().get<RectTransform>();
    rect_ = r;
  }
  return r;
}

}  // namespace cb::ui
