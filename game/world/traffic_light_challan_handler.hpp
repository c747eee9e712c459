#pragma once
// On the trigger zone before a stop line: the player's bus leaving the zone while the red lamp
// of the light governing the lane is switched on (its own flag) is fined, once per exit. The
// light at the moment of leaving decides; entering does nothing. Only a bus facing the way the
// lane runs (the zone's forward, within 60 degrees) is under the light: one driving the other
// way, or turning across the zone's edge, is not; backing out still counts.

#include "engine/core/behaviour.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/physics/collider.hpp"

namespace game {

class GamePlayController;

class trafficLightChallanHandler : public cb::Behaviour {
 public:
  cb::Ref<cb::SceneObject> redLightObj;
  cb::Ref<GamePlayController> gmControll;  // unset: the scene's gameplay controller

  static constexpr float kFacingCosine = 0.5f;

  void awake() override;
  void onTriggerExit(cb::Collider& other) override;
  void describe(cb::Fields& f) override;
};

}  // namespace game
