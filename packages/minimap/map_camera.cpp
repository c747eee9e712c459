/*
 * Applies the settings the map cameras share and turns a long side and an aspect into whole
 * pixels.
 */
#include "packages/minimap/map_camera.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render/camera.hpp"

namespace cb {

void setUpMapCamera(Camera& cam, const glm::vec4& background) {
  cam.orthographic = true;
  cam.clearFlags = CameraClear::SolidColor;
  cam.backgroundColor = background;
  cam.fog = false;
  cam.nearClipPlane = 1;
}

glm::ivec2 mapPictureSize(int longSide, float aspect) {
  longSide = std::clamp(longSide, 16, 4096);
  aspect = std::max(aspect, 1e-3f);
  auto scaled = [&](float f) {
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(longSide) * f)));
  };
  // 1024 at aspect 2 gives 1024 x 512, at 0.5 it gives 512 x 1024; the short side stays at least
  // one pixel.
  return aspect >= 1 ? glm::ivec2(longSide, scaled(1 / aspect)) : glm::ivec2(scaled(aspect), longSide);
}

}  // namespace cb
