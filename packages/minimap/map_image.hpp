#pragma once
// A map picture in the HUD: a texture (the map camera's render texture) shown in a circle, a
// rounded square or a plain square filling the element's rectangle, with an optional ring in
// `borderColor` around its edge. uvRect picks the part of the texture as for a RawImage. Touches
// hit the whole rectangle.

#include <memory>

#include "engine/render/image.hpp"
#include "engine/ui/graphic.hpp"

namespace cb {

enum class MapShape { Circle, RoundedSquare, Square };

class MapImage : public ui::Graphic {
 public:
  std::shared_ptr<cb::Image> texture;  // not a listed field, as for RawImage
  glm::vec4 uvRect{0, 0, 1, 1};
  MapShape shape = MapShape::Circle;
  float cornerRadius = 24;  // canvas units, for RoundedSquare
  int segments = 48;        // points around a circle (a quarter of them per rounded corner)
  float borderWidth = 0;    // canvas units
  glm::vec4 borderColor{1, 1, 1, 1};

  void describe(Fields& f) override;
  void paint(ui::PaintContext& ctx) override;
};

}  // namespace cb
