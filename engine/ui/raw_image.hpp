#pragma once
// A texture shown as it is, with a chosen part of it: uvRect (x, y, width, height) in 0..1 of the
// texture with (0, 0) at its bottom left, as y grows up on the canvas. The texture may be a
// render target (Image::renderTarget), such as the minimap camera's picture.

#include <memory>

#include "engine/render/image.hpp"
#include "engine/ui/graphic.hpp"

namespace cb::ui {

class RawImage : public Graphic {
 public:
  std::shared_ptr<cb::Image> texture;  // not a listed field, as for Image
  glm::vec4 uvRect{0, 0, 1, 1};

  void describe(Fields& f) override;
  void paint(PaintContext& ctx) override;
};

}  // namespace cb::ui
