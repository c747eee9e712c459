/*
 * Folds the rider's pedal input into one signed speed on each physics step, then hands heading and
 * speed to kit::driveUpright, which overwrites the body's ground velocity. That makes speed_ the
 * source of truth: a collision does not lower it. The lean follows last and moves only the pivot.
 */
#include "packages/vehiclekit/kit_bike_controller.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/time.hpp"
#include "engine/input/input.hpp"
#include "packages/vehiclekit/kit_motion.hpp"
#include "packages/vehiclekit/kit_traffic_vehicle.hpp"

namespace cb {

void KitBikeController::fixedUpdate() {
  auto* body = object().get<RigidBody>();
  if (!body || body->isKinematic) return;
  const float dt = static_cast<float>(time().fixedDeltaTime);
  auto* traffic = object().get<KitTrafficVehicle>();
  const bool ridden = traffic && traffic->playerDriven();
  const float pedal = ridden ? Input::get().axis("Vertical") : 0;
  const float steer = ridden ? Input::get().axis("Horizontal") : 0;

  if (pedal > 0.05f) {
    speed_ += (speed_ < 0 ? braking : acceleration) * pedal * dt;
  } else if (pedal < -0.05f) {
    speed_ += (speed_ > 0 ? braking : acceleration * 0.5f) * pedal * dt;
  } else {
    // Drag stops at zero instead of crossing it: with a drop of 0.03, a speed of 0.02 becomes 0,
    // not -0.01.
    const float drop = rollingDrag * dt;
    speed_ = std::abs(speed_) <= drop ? 0 : speed_ - std::copysign(drop, speed_);
  }
  speed_ = std::clamp(speed_, -maxReverse, maxSpeed);

  // Turning needs some roll; it tightens less at speed.
  const float grip =
      std::clamp(std::abs(speed_) / 3.0f, 0.0f, 1.0f) / (1.0f + std::abs(speed_) / 10.0f);
  // With turnRate 90, 3 m/s gives a grip of 1 / 1.3, about 69 degrees per second, and 14 m/s about
  // 37. Reversing flips the sign.
  const float yaw =
      kit::yawOf(object().forward()) + steer * turnRate * grip * dt * (speed_ < 0 ? -1.0f : 1.0f);
  kit::driveUpright(*body, object(), yaw, speed_);

  // Full lean comes at half of maxSpeed, and none in reverse.
  lean_ += (-steer * maxLean * std::clamp(speed_ / maxSpeed * 2, 0.0f, 1.0f) - lean_) *
           std::min(1.0f, 4 * dt);
  if (SceneObject* pivot = leanPivot.get())
    pivot->setLocalRotation(glm::angleAxis(glm::radians(lean_), glm::vec3(0, 0, 1)));
}

void KitBikeController::describe(Fields& f) {
  f.field("maxSpeed", maxSpeed);
  f.field("maxReverse", maxReverse);
  f.field("acceleration", acceleration);
  f.field("braking", braking);
  f.field("rollingDrag", rollingDrag);
  f.field("turnRate", turnRate);
  f.field("maxLean", maxLean);
  f.field("leanPivot", leanPivot);
  f.field("driverSeat", driverSeat);
  f.field("exitPoint", exitPoint);
}

}  // namespace cb
