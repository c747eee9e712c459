#pragma once
// The cut-scene camera of the rider trip. Switching its object on starts a flight: after 0.2 s
// it sits 5 m above and beside `target` (or the previous flight's last corner), after one more
// second it takes the corners of Pathway::This->path and flies from corner to corner, a fixed
// step per frame, looking ahead and slightly down. Corners closer than 5 m to the one before
// are skipped. Past the last corner it switches itself off and gives the driving camera its
// normal far clipping distance (300 m) back. A flight that finds no path ends at once.
//
// The camera's x is pinned to the aim point's x every frame, so it slides along x at once and
// only eases in y and z.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/behaviour.hpp"
#include "engine/core/routine.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/render/camera.hpp"

namespace game {

class SmoothFlow : public cb::Behaviour {
 public:
  cb::Ref<cb::SceneObject> target;  // where the first flight starts above
  cb::Ref<cb::SceneObject> Enemy;   // written by the trip riders; not read here
  cb::Ref<cb::Camera> driveCamera;
  float smoothSpeed = 0.125f;  // metres per frame, not scaled by frame time
  glm::vec3 offset{0};         // added to each corner to get the aim point
  glm::vec3 tempoffset{0};     // offset as configured, restored at each flight start
  std::vector<glm::vec3> PathCorners;
  glm::vec3 PreviousSavePos{0};  // last corner of the previous flight
  int index = 0;
  glm::vec3 EndPoint{0};  // written by the trip riders; not read here

  static constexpr float kDriveFarClip = 300.0f;
  static constexpr float kSkipDistance = 5.0f;

  cb::Routine StartCamera();

  void start() override;
  void onEnable() override;
  void lateUpdate() override;
  void describe(cb::Fields& f) override;

 private:
  void endFlight();
};

}  // namespace game
