#include "packages/waypoints/waypoint_mover.hpp"

#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "packages/waypoints/waypoint_path.hpp"

namespace cb {

namespace {

// This much short of the end still counts as there, so a path travelled in 180 frames of 1/60 s
// ends on the 180th.
constexpr double kEndSlack = 1e-6;

glm::quat facingRotation(const glm::vec3& dir) {
  glm::vec3 up = std::abs(dir.y) > 0.9999f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  // glm::quatLookAt looks down -z; an object's forward is +z.
  return glm::quatLookAt(-dir, up);
}

}  // namespace

void WaypointMover::describe(Fields& f) {
  f.field("path", path);
  f.field("points", points);
  f.field("speed", speed);
  f.field("smoothing", smoothing);
  f.field("cornerRadius", cornerRadius);
  f.field("startFromCurrentPosition", startFromCurrentPosition);
  f.field("facing", facing);
  f.field("lookAtTarget", lookAtTarget);
  f.field("lookAhead", lookAhead);
  f.field("lookOffset", lookOffset);
  f.field("rotationSpeed", rotationSpeed);
  f.field("useScaledTime", useScaledTime);
  f.field("moveOnStart", moveOnStart);
  f.field("onEnd", onEnd);
}

void WaypointMover::operations(Operations& ops) {
  ops.add("startMoving", &WaypointMover::startMoving);
  ops.add("stop", &WaypointMover::stop);
}

void WaypointMover::start() {
  if (moveOnStart && !moving_) startMoving();
}

void WaypointMover::startMoving() {
  std::vector<glm::vec3> corners;
  if (startFromCurrentPosition) corners.push_back(object().position());
  if (WaypointPath* p = path.get()) {
    auto more = p->corners();
    corners.insert(corners.end(), more.begin(), more.end());
  } else {
    corners.insert(corners.end(), points.begin(), points.end());
  }
  curve_ = PathCurve(corners, smoothing, cornerRadius);
  distance_ = 0;
  moving_ = true;
  startFrame_ = engine().time().frameCount;
  if (curve_.empty()) {
    // Nothing to fly: the flight is over at once, so whoever waits for its end goes on.
    if (!reportedEmpty_) {
      logWarning("WaypointMover on " + object().path() + ": the path has no waypoints");
      reportedEmpty_ = true;
    }
    return;
  }
  place(0, !startFromCurrentPosition);
}

void WaypointMover::update() {
  if (!moving_ || engine().time().frameCount == startFrame_) return;
  const Time& t = engine().time();
  double dt = useScaledTime ? t.deltaTime : t.unscaledDeltaTime;
  distance_ += speed * dt;
  bool ended = curve_.empty() || distance_ >= curve_.length() - kEndSlack;
  if (ended) distance_ = curve_.length();
  if (!curve_.empty()) place(static_cast<float>(dt), false);
  if (ended) {
    moving_ = false;
    onEnd.invoke();
  }
}

void WaypointMover::place(float dt, bool snapRotation) {
  SceneObject& o = object();
  const float at = static_cast<float>(distance_);
  glm::vec3 here = curve_.pointAt(at);
  o.setPosition(here);

  glm::vec3 look;
  switch (facing) {
    case MoverFacing::Keep:
      return;
    case MoverFacing::TravelDirection:
      // Past the end the path runs on straight, so the camera settles facing its last leg.
      look = curve_.pointAt(at + std::max(lookAhead, 0.01f));
      break;
    case MoverFacing::LookAtTarget:
      if (SceneObject* target = lookAtTarget.get()) look = target->position();
      else look = curve_.pointAt(at + std::max(lookAhead, 0.01f));
      break;
  }
  glm::vec3 dir = look + lookOffset - here;
  if (glm::length(dir) < 1e-5f) return;
  glm::quat wanted = facingRotation(glm::normalize(dir));
  if (snapRotation || rotationSpeed <= 0) {
    o.setRotation(wanted);
    return;
  }
  float k = 1.0f - std::exp(-rotationSpeed * dt);
  o.setRotation(glm::slerp(o.rotation(), wanted, k));
}

}  // namespace cb
