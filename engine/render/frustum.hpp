#pragma once
// The six planes of a camera's view volume, for throwing away what cannot be seen.

#include <glm/glm.hpp>

#include "engine/render/bounds.hpp"

namespace cb {

struct Frustum {
  // ax + by + cz + d >= 0 inside; normals point inwards.
  glm::vec4 planes[6];

  // From a projection × view matrix with OpenGL's clip volume (-w..w on every axis).
  static Frustum fromMatrix(const glm::mat4& viewProjection);
  // False only when the box lies wholly outside one plane (boxes near corners may pass).
  bool intersects(const Bounds& box) const;
};

}  // namespace cb
