#pragma once
// The third-person camera behind a vehicle: it sits `distance` metres behind the target and
// `height` metres above it, turned about the target by the orbit angles, and looks at a point
// lookHeight above the target. It follows with damping (position and heading ease towards where
// they should be) and jumps there at once when the target first appears or is put somewhere far.
//
// Orbit angles (degrees): horizontal turns the camera about the vertical through the target
// (negative swings it to the target's right side), vertical raises it (negative lowers it). The
// game sets them (a framing at a stop); they ease back to 0 once the target drives off faster
// than orbitReturnSpeedKmh.
//
// Look-around: dragging a touch that did not start on the UI turns the view by lookSensitivity
// degrees per pixel on top of the orbit; let go, it springs back.
//
// Put it on the object with the Camera. It moves in lateUpdate, after the vehicle has moved.

#include <glm/glm.hpp>

#include "engine/core/behaviour.hpp"
#include "engine/core/scene_object.hpp"

namespace cb {

class ChaseCamera : public Behaviour {
 public:
  // The followed object; unset follows the active player vehicle.
  Ref<SceneObject> target;
  float distance = 14;  // third-person distance behind the target, metres
  float height = 4.5f;  // third-person height above the target, metres
  float lookHeight = 1.6f;
  float orbitHorizontal = 0;
  float orbitVertical = 0;
  float positionDamping = 5;  // per second; higher follows tighter
  float rotationDamping = 3;
  float lookDamping = 10;
  float orbitReturnSpeedKmh = 10;
  float orbitReturnRate = 1.5f;  // per second
  float lookSensitivity = 0.25f;
  float lookReturnRate = 4;  // per second, once released
  float maxLookVertical = 35;
  float snapDistance = 60;  // a target that jumps further is followed at once
  // A wall or a tree between the target and the camera pulls the camera in front of it, so the
  // bus stays in view in narrow streets and when a stop swings the camera round to the kerb.
  bool avoidWalls = true;
  float wallMargin = 0.4f;  // metres kept in front of what is in the way

  void setOrbitAngles(float horizontal, float vertical) {
    orbitHorizontal = horizontal;
    orbitVertical = vertical;
  }
  // Look-around on top of the orbit now (degrees), from dragging.
  glm::vec2 lookAround() const { return look_; }
  bool dragging() const { return draggingTouch_ >= 0; }
  // Goes to where it should be now, with no easing.
  void snap();
  // Where the camera would sit and look with no easing, for the target's current pose.
  glm::vec3 desiredPosition() const;
  glm::vec3 lookPoint() const;

  void start() override;
  void lateUpdate() override;
  void describe(Fields& f) override;
  void operations(Operations& ops) override;

 private:
  SceneObject* followed() const;
  glm::vec3 keepClear(const glm::vec3& p) const;
  float targetHeading() const;
  glm::vec3 positionFor(float heading) const;
  void readDrag(float dt);
  void easeOrbit(float dt);

  struct State {
    bool placed = false;
    float heading = 0;  // degrees about the vertical
    glm::vec3 look{0.0f};
    glm::vec3 lastTarget{0.0f};
  };
  State state_;
  glm::vec2 look_{0.0f};
  int draggingTouch_ = -1;
};

}  // namespace cb
