#pragma once
// The camera behind the driven vehicle: the vehicle package's ChaseCamera on the same object,
// set from here with a target and a framing (distance, height and angle, the angle raising the
// camera about the target in degrees). A vehicle may bring a list of framings (views); the view
// key steps through them. The game manager switches the object on and off.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/behaviour.hpp"
#include "engine/core/scene_object.hpp"

namespace cb {

class ChaseCamera;

struct KitCameraView {
  float distance = 7;
  float height = 2.5f;
  float angle = 0;
};

class KitVehicleCamera : public Behaviour {
 public:
  Ref<SceneObject> target;
  std::vector<KitCameraView> views;
  float distance = 7;
  float height = 2.5f;
  float angle = 0;
  std::string viewKey = "C";

  void setTarget(SceneObject* t);
  void setView(float d, float h, float a);
  // The next view of the list (wrapping), when there is one.
  void nextView();
  int viewIndex() const { return view_; }
  ChaseCamera* chase() const;

  void update() override;
  void describe(Fields& f) override;

 private:
  void apply();
  int view_ = 0;
};

}  // namespace cb
