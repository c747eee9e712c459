#pragma once
// Textures for polished panels, made in code: a white rounded rectangle with smooth corners, and
// the soft shadow that sits under it. Both are drawn as nine slices, so one small texture per
// radius serves a panel of any size. Each is made once per pixel radius and softness and placed
// in the UI's shared atlas (made again should the atlas start over).

#include <memory>

#include "engine/ui/paint_context.hpp"

namespace cb::ui {

struct RoundedRectTexture {
  TexturePtr image;           // the shared atlas as it is now
  glm::vec2 uvMin{0};         // the texture's place in it (top left)
  glm::vec2 uvMax{1};         // and bottom right
  int size = 0;               // texels on each side
  int border = 0;             // texels from each edge to the stretched middle row and column
  glm::vec2 whiteUv{-1, -1};  // an opaque white texel
  // The middle rows and columns are opaque white edge to edge: the slices between the corners
  // (the middle one and the four edges) draw as plain colour.
  bool solidCross = false;

  // Texture coordinates 0..1 of the texture to the atlas's.
  glm::vec2 uv(glm::vec2 local) const { return uvMin + local * (uvMax - uvMin); }
};

// A rounded rectangle of corner radius `radius` texels reaching the texture's edges; with
// `softness` > 0 its edge fades out over that many texels on either side (a shadow).
RoundedRectTexture roundedRectTexture(int radius, int softness = 0);

}  // namespace cb::ui
