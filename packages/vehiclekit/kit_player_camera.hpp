#pragma once
// The third-person camera behind the walking player: `distance` behind and `height` above the
// target, looking at a point lookHeight above it, swinging round behind the target as it turns.
// Put it on an object with a Camera; the game manager switches that object on and off.

#include "engine/core/behaviour.hpp"
#include "engine/core/scene_object.hpp"

namespace cb {

class KitPlayerCamera : public Behaviour {
 public:
  Ref<SceneObject> target;
  float distance = 5.5f;
  float height = 2.6f;
  float lookHeight = 1.4f;
  float followRate = 3;  // per second, how fast the heading swings round behind the target

  float heading() const { return heading_; }
  void snap();

  void onEnable() override;
  void lateUpdate() override;
  void describe(Fields& f) override;

 private:
  void place();
  float heading_ = 0;
  bool placed_ = false;
};

}  // namespace cb
