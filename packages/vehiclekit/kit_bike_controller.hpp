#pragma once
// A kit bike: an upright body (a RigidBody with its rotation frozen) ridden like an arcade bike.
// While its traffic vehicle is player-driven, "Vertical" accelerates and brakes (reverse slowly
// from a stand) and "Horizontal" steers, more gently the faster it goes; otherwise it rolls to a
// stop. The body leans into the turns through `leanPivot` (the model), not the physics.

#include "engine/core/behaviour.hpp"
#include "engine/core/scene_object.hpp"

namespace cb {

class KitBikeController : public Behaviour {
 public:
  float maxSpeed = 14;  // m/s
  float maxReverse = 2;
  float acceleration = 5;  // m/s²
  float braking = 10;
  float rollingDrag = 1.5f;  // m/s² with no throttle
  float turnRate = 90;       // degrees per second at low speed
  float maxLean = 20;
  Ref<SceneObject> leanPivot;
  Ref<SceneObject>
      driverSeat;  // the front of the saddle; a passenger takes the bike's sitPoint behind
  Ref<SceneObject> exitPoint;  // where the rider stands after getting off

  float speed() const { return speed_; }

  void fixedUpdate() override;
  void describe(Fields& f) override;

 private:
  float speed_ = 0;
  float lean_ = 0;
};

}  // namespace cb
