#pragma once
// A kit bike's points for whoever mounts it: the handle point beside it where a rider stands to
// get on, the seat, whether it is being ridden (the driving flag, cleared while a rider gets on),
// and the framing of the vehicle camera behind it.

#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/scene_object.hpp"
#include "packages/vehiclekit/kit_vehicle_camera.hpp"

namespace cb {

class KitBikePoints : public Behaviour {
 public:
  Ref<SceneObject> handleTrigger;
  Ref<SceneObject> sitPoint;
  bool driving = true;
  std::vector<KitCameraView> cameraViews;
  float cameraDistance = 4.5f;
  float cameraHeight = 1.8f;
  float cameraAngle = 8;

  void describe(Fields& f) override {
    f.field("handleTrigger", handleTrigger);
    f.field("sitPoint", sitPoint);
    f.field("driving", driving);
    f.field("cameraDistance", cameraDistance);
    f.field("cameraHeight", cameraHeight);
    f.field("cameraAngle", cameraAngle);
  }
};

}  // namespace cb
