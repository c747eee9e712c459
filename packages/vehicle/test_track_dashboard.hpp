#pragma once
// The test track's read-out of the bus: speed, gear, engine speed, fuel and the distance meter,
// on a panel at the top left, so the vehicle can be judged while driving it.

#include "engine/core/behaviour.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/ui/text.hpp"

namespace cb {

class VehicleController;

class TestTrackDashboard : public Behaviour {
 public:
  Ref<VehicleController> vehicle;
  Ref<ui::Text> label;

  void update() override;
  void describe(Fields& f) override;
};

TestTrackDashboard& addTestTrackDashboard(SceneObject& canvas, VehicleController& vehicle);

}  // namespace cb
