#pragma once
// A touch effect: where a touch is lifted, a copy of particleTemplate appears under this object
// and is removed timeForDestory seconds of real time later (so effects made during a pause go
// too). Each touched frame also writes the position of the last lift to the debug log.
//
// `position` is the screen point of the last lift (pixels, origin top left; (0, 0, 0) before the
// first). On a UI canvas the copy is placed at that point through its RectTransform, elsewhere at
// `position` in this object's space. width, height and cam are filled at creation for the scene
// to read; zPos is kept for configuration and not used.

#include <glm/glm.hpp>
#include <vector>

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
  void onDestroy() override;
  void describe(cb::Fields& f) override;

 private:
  struct Effect {
    cb::Ref<cb::SceneObject> copy;
    double removeAt;  // real time
  };
  // The copies this one made; a copy of this behaviour starts with none of them.
  struct Effects : std::vector<Effect> {
    Effects() = default;
    Effects(const Effects&) : std::vector<Effect>() {}
    Effects& operator=(const Effects&) = delete;
  };
  void spawnEffect();
  void removeSpentEffects();
  Effects effects_;
};

}  // namespace game
