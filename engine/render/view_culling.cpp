/*
 * Picks out cameras and boxes not worth drawing. hiddenCameras tests each window camera against
 * those after it in drawing order, using hidesCamera; ViewScale::of reduces a camera to an eye,
 * two axes and a pixel scale, which halfExtentPixels applies to a box without needing the camera
 * again.
 */
#include "engine/render/view_culling.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.hpp"
#include "engine/render/camera.hpp"

namespace cb {

bool hidesCamera(const Camera& later, const Camera& earlier, glm::ivec2 size) {
  if (later.clearFlags != CameraClear::Sky && later.clearFlags != CameraClear::SolidColor)
    return false;
  if (later.targetTexture != earlier.targetTexture) return false;
  glm::ivec4 a = later.pixelRect(size), b = earlier.pixelRect(size);
  // z and w are width and height. Edges may touch, so an equal rectangle counts as covered.
  return a.x <= b.x && a.y <= b.y && a.x + a.z >= b.x + b.z && a.y + a.w >= b.y + b.w;
}

std::vector<bool> hiddenCameras(const std::vector<Camera*>& order, glm::ivec2 screen) {
  std::vector<bool> hidden(order.size(), false);
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (order[i]->targetTexture) continue;
    for (std::size_t j = i + 1; j < order.size() && !hidden[i]; ++j)
      hidden[i] = hidesCamera(*order[j], *order[i], screen);
  }
  return hidden;
}

ViewScale ViewScale::of(const Camera& cam, int viewportHeight) {
  ViewScale s;
  const SceneObject& o = cam.object();
  s.eye = o.position();
  glm::quat q = o.rotation();
  s.right = q * glm::vec3(1, 0, 0);
  s.up = q * glm::vec3(0, 1, 0);
  s.perspective = !cam.orthographic;
  s.nearPlane = std::max(cam.nearClipPlane, 1e-4f);
  const float halfHeight = 0.5f * static_cast<float>(std::max(viewportHeight, 1));
  if (cam.orthographic) {
    s.pixelsPerMetre = halfHeight / std::max(cam.orthographicSize, 1e-4f);
  } else {
    float fov = glm::radians(std::clamp(cam.fieldOfView, 1.0f, 179.0f));
    // With a height of 1080 and a 60 degree field of view this is 540 / tan(30°), about 935
    // pixels.
    s.pixelsPerMetre = halfHeight / std::tan(fov / 2);
  }
  return s;
}

float ViewScale::halfExtentPixels(const Bounds& box) const {
  glm::vec3 e = box.extents();
  float across = std::max(glm::dot(glm::abs(right), e), glm::dot(glm::abs(up), e));
  if (!perspective) return across * pixelsPerMetre;
  // Clamping the eye into the box gives the box's nearest point. From inside the box the distance
  // is 0, and nearPlane becomes the divisor.
  float distance = glm::length(glm::clamp(eye, box.min, box.max) - eye);
  return across * pixelsPerMetre / std::max(distance, nearPlane);
}

}  // namespace cb
