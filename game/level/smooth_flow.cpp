/*
 * Flies a camera along the corners of a guidance path. onEnable clears the old corners and starts
 * StartCamera, which places the camera, waits and then copies the path; until then lateUpdate
 * finds PathCorners empty and does nothing. From there lateUpdate moves the camera and advances
 * index, and endFlight switches the object off, remembering the last corner as the next flight's
 * starting place.
 */
#include "game/level/smooth_flow.hpp"

#include "engine/core/log.hpp"
#include "game/level/pathway.hpp"

namespace game {

namespace {

// A squared length: vectors shorter than about 0.00001 count as zero.
constexpr float kZeroSquared = 9.99999944e-11f;
const glm::vec3 kAbove{5, 5, 5};

bool isZero(const glm::vec3& v) { return glm::dot(v, v) < kZeroSquared; }

glm::vec3 moveTowards(const glm::vec3& from, const glm::vec3& to, float maxStep) {
  glm::vec3 d = to - from;
  float length = glm::length(d);
  // Close targets are returned exactly, so a step cannot overshoot and a length of 0 does not
  // reach the division below.
  if (length <= maxStep || length == 0.0f) return to;
  return from + d / length * maxStep;
}

}  // namespace

void SmoothFlow::start() {
  tempoffset = offset;
  PreviousSavePos = glm::vec3(0);
}

void SmoothFlow::onEnable() {
  if (isZero(tempoffset)) tempoffset = offset;
  // The last flight's corners stay readable after it ends, but a new flight must not fly them
  // again while it waits for the new path.
  PathCorners.clear();
  index = 0;
  startRoutine(StartCamera());
}

cb::Routine SmoothFlow::StartCamera() {
  co_await cb::waitSeconds(0.2);
  glm::vec3 base = PreviousSavePos;
  if (isZero(PreviousSavePos)) {
    if (cb::SceneObject* t = target.get()) base = t->position();
  }
  object().setPosition(base + kAbove);
  offset = tempoffset;
  co_await cb::waitSeconds(1);
  if (Pathway* pathway = Pathway::This.get()) PathCorners = pathway->path.corners;
  // With no path there is nothing to fly, and a camera left on would hide the road for good.
  if (PathCorners.empty()) endFlight();
}

void SmoothFlow::endFlight() {
  if (cb::Camera* cam = driveCamera.get()) cam->farClipPlane = kDriveFarClip;
  object().setActive(false);
  if (!PathCorners.empty()) PreviousSavePos = PathCorners.back();
  index = 0;
}

void SmoothFlow::lateUpdate() {
  if (PathCorners.empty()) return;
  const int count = static_cast<int>(PathCorners.size());
  cb::logDebug(std::to_string(index) + "-" + std::to_string(count));
  if (index < 0 || index >= count) endFlight();

  cb::SceneObject& self = object();
  const glm::vec3 aim = PathCorners[index] + offset;
  glm::vec3 p = moveTowards(self.position(), aim, smoothSpeed);
  p.x = aim.x;
  self.setPosition(p);

  // p.x already equals aim.x, so only the y and z gaps count here.
  if (glm::distance(p, aim) < kSkipDistance) {
    // With corners at z 0, 3, 6 and 20 and index 0, the loop stops at index 2 and the step below
    // goes on to 3.
    while (index + 1 < count &&
           glm::distance(PathCorners[index + 1], PathCorners[index]) < kSkipDistance)
      ++index;
    if (index + 1 < count) {
      ++index;
    } else {
      endFlight();
    }
  }

  // endFlight sets index to 0 but keeps PathCorners, so this lookup stays in range in the frame
  // that ends the flight.
  const glm::vec3& corner = PathCorners[index];
  self.lookAt({corner.x, p.y - 1, corner.z});
}

void SmoothFlow::describe(cb::Fields& f) {
  f.field("target", target);
  f.field("Enemy", Enemy);
  f.field("driveCamera", driveCamera);
  f.field("smoothSpeed", smoothSpeed);
  f.field("offset", offset);
  f.field("tempoffset", tempoffset);
  f.field("PathCorners", PathCorners);
  f.field("PreviousSavePos", PreviousSavePos);
  f.field("index", index);
  f.field("EndPoint", EndPoint);
}

}  // namespace game
