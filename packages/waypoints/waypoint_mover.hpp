#pragma once
// Moves its object along a path at a steady speed once started and raises onEnd when it gets to
// the end: the cut-scene camera flying over the city. The path is a WaypointPath in the scene or,
// when none is set, the listed points (world space). Its corners are taken when the movement
// starts; by default the legs stay straight and the corners are rounded (see PathCurve).
//
// Facing: TravelDirection looks at the point `lookAhead` metres further along the path, so the
// camera turns into a corner before it gets there; LookAtTarget looks at `lookAtTarget`. Either way
// the look point is moved by `lookOffset` (a negative y looks slightly down) and the rotation
// catches up at `rotationSpeed` (a rate per second; 0 turns at once).
//
// The movement counts from the frame it was started in: that frame's time is not travelled, so
// a 30 m path at 10 m/s ends exactly 3 s later. onEnd is raised from the per-frame hook, never
// from startMoving itself, so a listener added right after starting still hears it.

#include <glm/glm.hpp>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/event.hpp"
#include "packages/waypoints/path_curve.hpp"

namespace cb {

class WaypointPath;

enum class MoverFacing { Keep, TravelDirection, LookAtTarget };

class WaypointMover : public Behaviour {
 public:
  Ref<WaypointPath> path;
  std::vector<glm::vec3> points;  // used when `path` is unset
  float speed = 10;               // metres per second
  PathSmoothing smoothing = PathSmoothing::RoundedCorners;
  float cornerRadius = 8;  // metres, for RoundedCorners
  // The flight begins where the object is and then runs through the corners.
  bool startFromCurrentPosition = false;
  MoverFacing facing = MoverFacing::TravelDirection;
  Ref<SceneObject> lookAtTarget;
  float lookAhead = 6;
  glm::vec3 lookOffset{0};
  float rotationSpeed = 4;
  bool useScaledTime = true;
  bool moveOnStart = false;
  Event<> onEnd;

  void describe(Fields& f) override;
  void operations(Operations& ops) override;
  void start() override;
  void update() override;

  void setPath(WaypointPath* p) { path = p; }
  void setPoints(std::vector<glm::vec3> p) {
    path.reset();
    points = std::move(p);
  }
  // Starts again from the beginning of the path, also while already moving.
  void startMoving();
  // Stops where it is; no end event.
  void stop() { moving_ = false; }
  bool isMoving() const { return moving_; }

  float pathLength() const { return curve_.length(); }
  float distanceTravelled() const { return static_cast<float>(distance_); }
  const PathCurve& curve() const { return curve_; }

 private:
  void place(float dt, bool snapRotation);

  PathCurve curve_;
  double distance_ = 0;  // double: thousands of small steps must add up to the path's length
  bool moving_ = false;
  std::int64_t startFrame_ = -1;
  bool reportedEmpty_ = false;
};

}  // namespace cb
