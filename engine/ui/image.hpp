#pragma once
// A picture or a plain coloured rectangle, optionally with rounded corners and a soft shadow, and
// optionally filled only in part (bars, gauges, the sound icon's on/off).
//
// fillAmount shows only with type Filled. It is read clamped to 0..1 but kept as set, so a bar
// that adds 0.009 per step reads just over 1 at the end. fillOrigin means, for Horizontal: 0 left,
// 1 right; Vertical: 0 bottom, 1 top; Radial360: 0 bottom, 1 right, 2 top, 3 left. The radial
// fill turns clockwise unless fillClockwise is false.
//
// cornerRadius (canvas units) rounds untextured images through a texture made in code; a texture
// instead takes `border` (texels: left, bottom, right, top) when the type is Sliced. A textured
// image maps one texel to one canvas unit for its border.

#include <memory>

#include "engine/render/image.hpp"
#include "engine/ui/graphic.hpp"

namespace cb::ui {

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Graphic {
 public:
  // Not a listed field: textures are made by code, not named by the scene's data.
  std::shared_ptr<cb::Image> texture;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  float fillAmount = 1;
  bool fillClockwise = true;
  bool preserveAspect = false;
  glm::vec4 border{0};
  float cornerRadius = 0;
  bool shadow = false;
  glm::vec4 shadowColor{0, 0, 0, 0.35f};
  glm::vec2 shadowOffset{0, -4};
  float shadowSoftness = 8;

  void describe(Fields& f) override;
  void operations(Operations& ops) override;
  void paint(PaintContext& ctx) override;

  void setFillAmount(float amount) { fillAmount = amount; }
  // Set-up helper: a rounded panel with a shadow.
  Image& rounded(float radius, bool withShadow = true) {
    cornerRadius = radius;
    shadow = withShadow;
    return *this;
  }

 private:
  void paintShadow(PaintContext& ctx, const Rect& r, float radius);
  void paintRadial(PaintContext& ctx, const Rect& r, float amount);
};

}  // namespace cb::ui
