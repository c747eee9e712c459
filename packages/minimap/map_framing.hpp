#pragma once
// The geometry of top-down map cameras, as pure functions. A map camera looks straight down;
// the top of its picture faces the target's heading (heading-up) or +z (north-up), and its right
// is then +x. Headings are degrees clockwise from +z as seen from above.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace cb {

struct MapPose {
  glm::vec3 position{0};
  glm::quat rotation{1, 0, 0, 0};
};

// `height` above `target`, looking down. A heading with no ground part faces north.
MapPose topDownPose(const glm::vec3& target, const glm::vec3& heading, float height,
                    bool headingUp);

// The heading of a direction's ground part; 0 for a vertical direction.
float headingDegrees(const glm::vec3& forward);

struct MapFit {
  glm::vec3 centre{0};         // on the ground (y = 0)
  float orthographicSize = 1;  // half the picture's height, metres
};

// The north-up view that shows the ground rectangle `min`..`max` (x, z) whole, with `margin`
// metres around it, in a picture of the given aspect (width / height).
MapFit fitMapBounds(glm::vec2 min, glm::vec2 max, float aspect, float margin);

// Where a world point falls in a map camera's picture: (0, 0) bottom left, (1, 1) top right.
glm::vec2 mapPoint(const glm::vec3& world, const MapPose& camera, float orthographicSize,
                   float aspect);

}  // namespace cb
