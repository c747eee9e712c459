/*
 * Computes poses, framing and picture positions from plain values, with no state. mapPoint
 * reverses what a camera posed by topDownPose sees, so it needs the very pose, size and aspect
 * that camera draws with.
 */
#include "packages/minimap/map_framing.hpp"

#include <algorithm>
#include <cmath>

namespace cb {

namespace {
constexpr float kFlat = 1e-4f;
}

MapPose topDownPose(const glm::vec3& target, const glm::vec3& heading, float height,
                    bool headingUp) {
  glm::vec3 up(0, 0, 1);
  glm::vec2 ground(heading.x, heading.z);
  if (headingUp && glm::length(ground) > kFlat) {
    ground = glm::normalize(ground);
    up = {ground.x, 0, ground.y};
  }
  // Forward (+z) straight down and the picture's top along `up`; glm::quatLookAt takes the
  // opposite of the view direction because it looks down -z.
  return {target + glm::vec3(0, height, 0), glm::quatLookAt(glm::vec3(0, 1, 0), up)};
}

float headingDegrees(const glm::vec3& forward) {
  if (std::hypot(forward.x, forward.z) <= kFlat) return 0;
  float d = glm::degrees(std::atan2(forward.x, forward.z));
  // atan2 gives -180 to 180; a forward of -x comes out as -90 and becomes 270.
  return d < 0 ? d + 360 : d;
}

MapFit fitMapBounds(glm::vec2 min, glm::vec2 max, float aspect, float margin) {
  glm::vec2 lo = glm::min(min, max), hi = glm::max(min, max);
  glm::vec2 half = (hi - lo) * 0.5f + glm::vec2(std::max(margin, 0.0f));
  aspect = std::max(aspect, 1e-3f);
  glm::vec2 c = (lo + hi) * 0.5f;
  // The half height must hold the depth and also the width divided by the aspect: half extents of
  // 310 x 310 need 310 at aspect 2 but 620 at aspect 0.5.
  return {{c.x, 0, c.y}, std::max({half.y, half.x / aspect, 1e-3f})};
}

glm::vec2 mapPoint(const glm::vec3& world, const MapPose& camera, float orthographicSize,
                   float aspect) {
  glm::vec3 local = glm::inverse(camera.rotation) * (world - camera.position);
  float h = std::max(orthographicSize, 1e-4f);
  return {0.5f + local.x / (2 * h * std::max(aspect, 1e-4f)), 0.5f + local.y / (2 * h)};
}

}  // namespace cb
