#pragma once
// A vehicle's doors, seats and door handles as boarding riders use them: the two sides ("Left"
// is the front door, "Right" the middle door on the buses), and the choice of the side nearer to
// a rider. The handle point of a door is its child 0.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "engine/core/behaviour.hpp"
#include "engine/core/scene_object.hpp"

namespace game {

class CarComponent : public cb::Behaviour {
 public:
  cb::Ref<cb::SceneObject> LeftDoor, RightDoor;
  cb::Ref<cb::SceneObject> LeftsitPosition, RightSitPosition;
  // The chosen side, filled by CheckNearDoor.
  cb::Ref<cb::SceneObject> handleTrigger, door, sitPoint;
  cb::Ref<cb::SceneObject> driver;
  glm::quat DoorCloseAngle{1, 0, 0, 0}, DoorOpenAngle{1, 0, 0, 0};
  // Euler angles in degrees, per side.
  glm::vec3 DoorCloseAngleR{0}, DoorOpenAngleR{0}, DoorCloseAngleL{0}, DoorOpenAngleL{0};
  std::string CharraterAnim = "Right";
  bool driving = true;

  // The strictly nearer door wins; a tie takes the right.
  void CheckNearDoor(cb::SceneObject* character);

  void describe(cb::Fields& f) override;
  void operations(cb::Operations& ops) override;

 private:
  bool warned_ = false;
};

}  // namespace game
