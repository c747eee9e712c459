/*
 * Walks an object along the corners of a navmesh path, a little each frame. A destination becomes
 * a path at once, or waits as pending until the NavSystem is ready and update() retries it.
 * `next_` is the corner being approached; moving it past the last corner is what ends the path,
 * and the accessors and update() all judge by that.
 */
#include "engine/nav/nav_agent.hpp"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/time.hpp"
#include "engine/nav/nav_system.hpp"

namespace cb {

bool NavAgent::setDestination(const glm::vec3& target) {
  destination_ = target;
  NavSystem* nav = service<NavSystem>();
  // True here means only that the request was accepted; pathStatus() tells the outcome once the
  // path has been looked up.
  if (nav && !nav->ready()) {
    pending_ = true;
    return true;
  }
  return computePath();
}

bool NavAgent::computePath() {
  pending_ = false;
  NavSystem* nav = service<NavSystem>();
  if (!nav) {
    if (!warned_) logWarning("NavAgent on '" + object().path() + "': the engine has no NavSystem");
    warned_ = true;
    resetPath();
    return false;
  }
  setPath(
      nav->findPath(object().position(), destination_, kind, static_cast<NavAreaMask>(areaMask)));
  return path_.found();
}

void NavAgent::setPath(NavPath path) {
  path_ = std::move(path);
  next_ = 0;
  pending_ = false;
  // destination() then reports where the path really ends, which can differ from the point asked
  // for.
  if (!path_.corners.empty()) destination_ = path_.corners.back();
}

void NavAgent::resetPath() {
  path_ = {};
  next_ = 0;
  pending_ = false;
}

glm::vec3 NavAgent::steeringTarget() const {
  return hasPath() ? path_.corners[next_] : object().position();
}

float NavAgent::remainingDistance() const {
  if (!hasPath()) return 0;
  float total = glm::distance(object().position(), path_.corners[next_]);
  for (std::size_t i = next_ + 1; i < path_.corners.size(); ++i)
    total += glm::distance(path_.corners[i - 1], path_.corners[i]);
  return total;
}

void NavAgent::update() {
  if (pending_) {
    NavSystem* nav = service<NavSystem>();
    // With no NavSystem at all, computePath() still runs, to log the warning and drop the pending
    // request.
    if (!nav || nav->ready()) computePath();
  }
  if (stopped_ || !hasPath()) return;

  const float dt = static_cast<float>(time().deltaTime);
  float budget = std::max(speed, 0.0f) * dt;
  glm::vec3 pos = object().position();
  glm::vec3 heading{0.0f};
  // Spend this frame's distance corner by corner, so a fast agent never overshoots a turn.
  while (hasPath()) {
    glm::vec3 target = path_.corners[next_];
    glm::vec3 toTarget = target - pos;
    float d = glm::length(toTarget);
    bool last = next_ + 1 == path_.corners.size();
    // Only the last corner is approached to within stoppingDistance; the others must be reached,
    // or the agent would cut turns.
    float reach = last ? std::max(stoppingDistance, 0.0f) : 0.0f;
    // The tolerance absorbs rounding and also keeps `d` above zero for the division below.
    if (d <= reach + 1e-4f) {
      ++next_;
      continue;
    }
    heading = toTarget / d;
    float move = std::min(budget, d - reach);
    pos += heading * move;
    budget -= move;
    if (budget <= 0) break;
  }
  object().setPosition(pos);
  if (faceMovement && glm::length(glm::vec2(heading.x, heading.z)) > 1e-4f)
    turnTowards(heading, dt);
  // Comes last, after the object has moved and turned, so a handler can set a new destination
  // without this update disturbing it.
  if (!hasPath()) arrived.invoke();
}

void NavAgent::turnTowards(const glm::vec3& direction, float dt) {
  // Yaw 0 faces +Z and a direction along +X gives 90 degrees.
  float yaw = std::atan2(direction.x, direction.z);
  glm::quat want = glm::angleAxis(yaw, glm::vec3(0, 1, 0));
  glm::quat have = object().rotation();
  if (turnSpeed <= 0) {
    object().setRotation(want);
    return;
  }
  // q and -q are the same rotation, hence the abs; the min keeps rounding from pushing acos out of
  // its domain.
  float between = 2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(have, want))));
  float allowed = glm::radians(turnSpeed) * dt;
  // At 360 degrees per second and dt 0.05, 18 degrees are allowed; with 90 to go, slerp gets 0.2.
  object().setRotation(between <= allowed ? want : glm::slerp(have, want, allowed / between));
}

void NavAgent::describe(Fields& f) {
  f.field("kind", kind);
  f.field("speed", speed);
  f.field("turnSpeed", turnSpeed);
  f.field("stoppingDistance", stoppingDistance);
  f.field("faceMovement", faceMovement);
  f.field("areaMask", areaMask);
  f.field("arrived", arrived);
}

}  // namespace cb
