#pragma once
// Textures for polished panels, made in code: a white rounded rectangle with smooth corners, and
// the soft shadow that sits under it. Both are drawn as nine slices, so one small texture per
// radius serves a panel of any size. Cached per pixel radius and softness.

#include <memory>

#include "engine/ui/paint_context.hpp"

namespace cb::ui {

struct RoundedRectTexture {
  TexturePtr image;
  int border = 0;  // texels from each edge to the stretched middle row and column
  glm::vec2 whiteUv{-1, -1};  // the opaque white centre texel
};

// A rounded rectangle of corner radius `radius` texels reaching the texture's edges; with
// `softness` > 0 its edge fades out over that many texels on either side (a shadow).
RoundedRectTexture roundedRectTexture(int radius, int softness = 0);

}  // namespace cb::ui
