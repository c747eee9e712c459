#pragma once
// A filling station's forecourt zone. While the bus (a collider tagged "Player") is inside, the
// station's marker over the forecourt is hidden and the HUD's refuel button registered in
// GameManager is shown; leaving puts the marker back and hides the button, pressed or not.
// Other colliders are ignored.

#include "engine/core/behaviour.hpp"
#include "engine/core/scene_object.hpp"

namespace game {

class fillingStationController : public cb::Behaviour {
 public:
  cb::Ref<cb::SceneObject> particles;  // the station's marker effect

  void onTriggerEnter(cb::Collider& other) override;
  void onTriggerExit(cb::Collider& other) override;
  void describe(cb::Fields& f) override;
};

}  // namespace game
