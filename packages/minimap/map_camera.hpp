#pragma once
// What every camera of the maps shares: an orthographic view straight down, cleared to the map's
// background, clear of fog (a map is a plan of the ground, seen clear however high the camera
// flies), seeing from 1 m in front of it.

#include <glm/glm.hpp>

namespace cb {

class Camera;

void setUpMapCamera(Camera& cam, const glm::vec4& background);

// Width and height in pixels of a picture `longSide` pixels along its longer side, of the
// given aspect (width / height).
glm::ivec2 mapPictureSize(int longSide, float aspect);

}  // namespace cb
