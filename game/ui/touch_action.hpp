#pragma once
// A touch effect: where a touch is lifted, a copy of particleTemplate appears under this object
// and is removed timeForDestory seconds later. Each touched frame also writes the touch position
// to the debug log.
//
// `position` is the screen point of the last lift (pixels, origin top left; (0, 0, 0) before the
// first). On a UI canvas the copy is placed at that point through its RectTransform, elsewhere at
// `position` in this object's space. width, height and cam are filled at creation for the scene
// to read; zPos is kept for configuration and not used.

#include <glm/glm.hpp>

#include "engine/core/behaviour.hpp"
#include "engine/render/camera.hpp"

namespace game {

class touchAction : public cb::Behaviour {
 public:
  cb::Ref<cb::SceneObject> particleTemplate;  // may be none
  float timeForDestory = 0.6f;
  float zPos = 10;
  glm::vec3 position{0};
  float width = 0, height = 0;
  cb::Ref<cb::Camera> cam;

  void awake() override;
  void update() override;
  void describe(cb::Fields& f) override;
};

}  // namespace game
