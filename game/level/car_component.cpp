/*
 * Copies one side's door, seat, angles and animation name into the shared "chosen" fields,
 * according to where the rider stands. GettingIntoCar reads those fields while boarding and again
 * when getting out, so CheckNearDoor has to run before either.
 */
#include "game/level/car_component.hpp"

#include "engine/core/log.hpp"

namespace game {

void CarComponent::CheckNearDoor(cb::SceneObject* character) {
  cb::SceneObject* left = LeftDoor.get();
  cb::SceneObject* right = RightDoor.get();
  if (!character || !left || !right) {
    // The warning is logged once per component, and returning here leaves any earlier choice as it
    // was.
    if (!warned_)
      cb::logWarning("CarComponent on " + object().name + ": no rider or a door is missing");
    warned_ = true;
    return;
  }
  const glm::vec3 at = character->position();
  const bool useLeft = glm::distance(at, left->position()) < glm::distance(at, right->position());
  cb::SceneObject* chosen = useLeft ? left : right;
  // A door without children leaves the handle empty, and GettingIntoCar then refuses to start
  // boarding.
  handleTrigger = chosen->childCount() > 0 ? chosen->child(0) : nullptr;
  door = chosen;
  sitPoint = useLeft ? LeftsitPosition : RightSitPosition;
  // The per-side angles are kept as Euler degrees for editing; the door is turned with
  // quaternions, so they are converted at the choice.
  DoorCloseAngle = cb::eulerToQuat(useLeft ? DoorCloseAngleL : DoorCloseAngleR);
  DoorOpenAngle = cb::eulerToQuat(useLeft ? DoorOpenAngleL : DoorOpenAngleR);
  // Becomes part of animator names: "Left" gives the flag "DriveCarLeft" and the state "Drive Car
  // Left".
  CharraterAnim = useLeft ? "Left" : "Right";
}

void CarComponent::describe(cb::Fields& f) {
  f.field("LeftDoor", LeftDoor);
  f.field("RightDoor", RightDoor);
  f.field("LeftsitPosition", LeftsitPosition);
  f.field("RightSitPosition", RightSitPosition);
  f.field("handleTrigger", handleTrigger);
  f.field("door", door);
  f.field("sitPoint", sitPoint);
  f.field("driver", driver);
  f.field("DoorCloseAngle", DoorCloseAngle);
  f.field("DoorOpenAngle", DoorOpenAngle);
  f.field("DoorCloseAngleR", DoorCloseAngleR);
  f.field("DoorOpenAngleR", DoorOpenAngleR);
  f.field("DoorCloseAngleL", DoorCloseAngleL);
  f.field("DoorOpenAngleL", DoorOpenAngleL);
  f.field("CharraterAnim", CharraterAnim);
  f.field("driving", driving);
}

// CheckNearDoor takes a scene object, which no named operation can carry: callers use it directly.
void CarComponent::operations(cb::Operations&) {}

}  // namespace game
