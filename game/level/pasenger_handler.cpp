/*
 * Walks a passenger from its stop to a bus seat and later back out to a waiting spot. walkIntoBus
 * supplies the waypoints, update follows them upwards by index, and the end of the list leads to
 * the first free seat. getOutInBus follows the same list downwards, after which the passenger
 * heads for busStopPoint. The flags isMoveAble, isMoveAbleWhenOutInBus and moveTowardBusStopPoint
 * select the phase, while currentWayPoint and oldPos carry the progress from frame to frame.
 */
#include "game/level/pasenger_handler.hpp"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/engine.hpp"
#include "game/level/bus_inner_way_points.hpp"
#include "game/play/game_play_controller.hpp"

namespace game {

namespace {

// The rotation whose forward (+z) points from `from` to `to`; `current` when they coincide.
glm::quat lookingAt(const glm::vec3& from, const glm::vec3& to, const glm::quat& current) {
  glm::vec3 dir = to - from;
  if (glm::length(dir) < 1e-6f) return current;
  dir = glm::normalize(dir);
  // An up vector parallel to the direction gives no usable rotation, so a nearly vertical
  // direction takes z as up.
  const glm::vec3 up = std::abs(dir.y) > 0.9999f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  // quatLookAt turns -z towards its argument; negating the direction makes +z the side that faces
  // the target.
  return glm::quatLookAt(-dir, up);
}

}  // namespace

void pasengerHandler::awake() {
  if (!anim) anim = object().get<cb::Animator>();
  if (!gmControll) gmControll = findSingle<GamePlayController>();
  if (!gmControll) gmControll = GamePlayController::gm;
}

void pasengerHandler::fire(const std::string& trigger) {
  if (auto* a = anim.get())
    if (a->hasParameter(trigger)) a->setTrigger(trigger);
}

BusSeatHandler* pasengerHandler::seatHandler() const {
  // The controller's handler is used when it really is a BusSeatHandler; null or another type
  // falls through to the scene search.
  if (auto* gm = gmControll.get())
    if (auto* seats = dynamic_cast<BusSeatHandler*>(gm->busSeatHandler.get())) return seats;
  return findSingle<BusSeatHandler>();
}

// The index is left alone, so the walk begins at whatever currentWayPoint holds; walkIntoBus makes
// sure that is 0. oldPos marks the start of the first segment.
void pasengerHandler::assignWayPoints(std::vector<cb::Ref<cb::SceneObject>> trans) {
  wayPoints = std::move(trans);
  oldPos = object().position();
  fire("walk");
  isMoveAble = true;
}

void pasengerHandler::walkIntoBus() {
  // Only a passenger still waiting at its stop starts in; one already walking or seated goes on.
  if (isMoveAble || isSitOnSeat || isMoveAbleWhenOutInBus || moveTowardBusStopPoint ||
      currentWayPoint != 0)
    return;
  BusInnerWayPoints* path = nullptr;
  if (auto* gm = gmControll.get())
    if (auto* bus = gm->currentPlayer.get()) path = bus->getInChildren<BusInnerWayPoints>(true);
  if (!path) path = findSingle<BusInnerWayPoints>();
  // Without a path the list is empty, and the next update goes straight on to seating.
  assignWayPoints(path ? path->wayPoints : std::vector<cb::Ref<cb::SceneObject>>{});
}

// oldPos must be the start of the current segment, because the step is a share of the way from
// there to p. With moveSpeed 0.5 a segment takes about two seconds, whether it is 1 or 10 units
// long.
void pasengerHandler::walkToward(const glm::vec3& p, float dt) {
  cb::SceneObject& o = object();
  const glm::vec3 at = o.position();
  const glm::quat facing = lookingAt(at, p, o.rotation());
  o.setRotation(glm::slerp(o.rotation(), facing, std::clamp(dt * turnSpeed, 0.0f, 1.0f)));
  // The whole segment scaled by time, so a segment takes the same time whatever its length.
  o.setPosition(at + (p - oldPos) * dt * moveSpeed);
}

void pasengerHandler::update() {
  const float dt = static_cast<float>(time().deltaTime);
  const int count = static_cast<int>(wayPoints.size());
  // A waypoint that has gone counts as reached.
  auto closeTo = [&](int k) {
    cb::SceneObject* p = wayPoints[static_cast<std::size_t>(k)].get();
    return !p || glm::distance(object().position(), p->position()) < dist;
  };
  auto stepTo = [&](int k) {
    if (cb::SceneObject* p = wayPoints[static_cast<std::size_t>(k)].get())
      walkToward(p->position(), dt);
  };

  if (isMoveAble) {
    if (currentWayPoint >= count) {
      // Cleared before seating, so a seat is looked for once per walk and not on every frame.
      isMoveAble = false;
      if (auto* seats = seatHandler()) passengerSittingOnSeat(seats->seats);
      return;
    }
    // Reaching a point raises the index and restarts the segment, so the step below already heads
    // for the next point in this frame.
    if (currentWayPoint >= 0 && closeTo(currentWayPoint)) {
      ++currentWayPoint;
      oldPos = object().position();
    }
    if (currentWayPoint >= 0 && currentWayPoint < count) stepTo(currentWayPoint);
  }

  if (isMoveAbleWhenOutInBus) {
    // An index below 0 means waypoint 0 has been passed on the way out; the walk to the stop
    // begins on the next frame.
    if (currentWayPoint < 0) {
      isMoveAbleWhenOutInBus = false;
      moveTowardBusStopPoint = true;
      return;
    }
    if (currentWayPoint < count && closeTo(currentWayPoint)) {
      --currentWayPoint;
      // After waypoint 0 this is also the start of the last segment, the one to busStopPoint.
      oldPos = object().position();
    }
    if (currentWayPoint >= 0 && currentWayPoint < count) stepTo(currentWayPoint);
    else if (currentWayPoint >= count) --currentWayPoint;  // the path got shorter meanwhile
  }

  if (moveTowardBusStopPoint) {
    cb::SceneObject* spot = busStopPoint.get();
    // A missing spot counts as arrival, so leaving the bus is completed either way.
    if (spot && glm::distance(object().position(), spot->position()) > dist) {
      walkToward(spot->position(), dt);
    } else {
      moveTowardBusStopPoint = false;
      passengerStayOnBusStop();
    }
  }
}

void pasengerHandler::passengerSittingOnSeat(std::vector<seatsDetail>& seats) {
  for (auto& seat : seats) {
    if (seat.isUse) continue;
    // Claimed before the passenger moves, so the next one to look for a seat passes over this one.
    seat.isUse = true;
    fire("siting");
    if (cb::SceneObject* t = seat.seatTrans.get()) {
      // As a child of the seat at local zero, the passenger sits at the seat's origin and travels
      // with the bus.
      object().setParent(t, false);
      object().setLocalPosition(glm::vec3(0));
      object().setRotation(t->rotation());
    }
    if (auto* gm = gmControll.get()) gm->allPassengersSitOnBus();
    isSitOnSeat = true;
    return;
  }
}

void pasengerHandler::getOutInBus() {
  // After the walk in, the index equals the number of waypoints, so one less is the last of them:
  // with three points, 3 becomes 2. With none it becomes -1, which leads straight to the stop.
  currentWayPoint -= 1;
  // The first segment out starts at the seat, not where the walk in last reached a waypoint.
  oldPos = object().position();
  isSitOnSeat = false;
  fire("walk");
  isMoveAbleWhenOutInBus = true;
  if (auto* gm = gmControll.get()) gm->allPassengersStayOnBusStop();
}

void pasengerHandler::passengerStayOnBusStop() {
  fire("idle");
  if (cb::SceneObject* spot = busStopPoint.get()) {
    object().setParent(spot, false);
    object().setLocalPosition(glm::vec3(0));
    object().setRotation(spot->rotation());
  } else {
    // No waiting spot: it stays where it stopped, off the bus rather than riding on with its seat.
    object().setParent(nullptr, true);
  }
  // The same call is made when a passenger sets off in getOutInBus, so the controller hears it
  // twice for each passenger who completes the way out.
  if (auto* gm = gmControll.get()) gm->allPassengersStayOnBusStop();
}

void pasengerHandler::describe(cb::Fields& f) {
  f.field("passengerStopName", passengerStopName);
  f.field("unLoadBusStopName", unLoadBusStopName);
  f.field("isMoveAble", isMoveAble);
  f.field("isMoveAbleWhenOutInBus", isMoveAbleWhenOutInBus);
  f.field("moveTowardBusStopPoint", moveTowardBusStopPoint);
  f.field("isSitOnSeat", isSitOnSeat);
  f.field("turnSpeed", turnSpeed);
  f.field("moveSpeed", moveSpeed);
  f.field("dist", dist);
  f.field("wayPoints", wayPoints);
  f.field("busStopPoint", busStopPoint);
  f.field("anim", anim);
  f.field("gmControll", gmControll);
}

void pasengerHandler::operations(cb::Operations& ops) {
  ops.add("getOutInBus", &pasengerHandler::getOutInBus);
  ops.add("walkIntoBus", &pasengerHandler::walkIntoBus);
  ops.add("passengerStayOnBusStop", &pasengerHandler::passengerStayOnBusStop);
}

}  // namespace game
