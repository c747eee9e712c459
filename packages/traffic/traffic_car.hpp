#pragma once
// A traffic car: drives its object along the lanes of a TrafficNetwork, one physics step at a
// time. Its object is expected to carry a kinematic RigidBody with a solid BoxCollider (so the
// player's bus bumps into it) and a slightly larger trigger zone on a child (`zone`), which the
// game fits with its own behaviours; buildTrafficCar makes such an object.
//
// Each step it looks ahead along the lanes it will take and brakes (see FollowingModel) for the
// nearest of: the car ahead on the same lanes, a stop line whose signal says stop, a crossing it
// may not enter yet (a conflicting connector is taken, or there is no room beyond), and anything
// tagged as the player on its path (three rays at bumper height). Bends and lower speed limits
// ahead slow it in time. It never moves closer than a few centimetres to what it brakes for.
// Held by a player standing in its lane, it waits; with `overtakesPlayer` it moves over to the
// lane beside when there is room (traffic_car_lane_change.cpp). Facing a player who came
// nearer than that and stands too, it backs off a few metres along its lane after a while
// (traffic_car_back_off.cpp).

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/physics/physics_layers.hpp"
#include "packages/traffic/car_following.hpp"
#include "packages/traffic/traffic_network.hpp"

namespace cb {

class MeshRenderer;
class Collider;

// What holds a car back right now.
enum class TrafficHold { Free, Car, Signal, Junction, Player, LaneEnd };

const char* holdName(TrafficHold hold);

class TrafficCar : public Behaviour {
 public:
  // ---- driving
  float speedFactor = 1.0f;  // times each lane's limit: the driver's temper
  FollowingModel model;
  float minGap = 2.5f;       // bumper to bumper behind a standing car
  float stopLineGap = 0.8f;  // front bumper to a stop line when waiting at it
  float playerGap = 3.0f;    // front bumper to the player when standing behind it
  float length = 4.2f;       // of the body, for gaps and where the look-ahead starts
  float width = 1.8f;
  float rayHeight = 0.7f;  // of the look-ahead rays above the lane
  int obstacleLayers = static_cast<int>(kDefaultRaycastLayers);
  // Moves over to the lane beside a player standing in its lane, when there is room. Off for
  // now: with it on, a car that moved over meets the autopilot's bus at the next crossing and
  // the two wait for each other (trip level 7).
  bool overtakesPlayer = false;
  // Lanes driven round and round, in order (the car must be on one of them); empty: a lane is
  // picked at each junction by the weights of the network.
  std::vector<int> route;

  // ---- parts
  Ref<SceneObject> zone;        // the trigger zone round the car
  Ref<SceneObject> headlights;  // switched on for the night
  Ref<MeshRenderer> paint;      // tinted with the car's colour
  Ref<MeshRenderer> farPaint;   // the plain far form, tinted alike

  TrafficCar() = default;
  TrafficCar(const TrafficCar&) = default;

  void setNetwork(TrafficNetworkPtr network);
  const TrafficNetworkPtr& network() const { return network_; }
  // Puts the car `distance` metres along `lane` at once, with no sweep through what is between.
  void placeOn(int lane, float distance, float speed = 0);
  bool placed() const { return drive_.placed; }

  int lane() const { return drive_.plan.empty() ? -1 : drive_.plan.front(); }
  float distance() const { return drive_.s; }
  float speed() const { return drive_.v; }
  float acceleration() const { return drive_.a; }
  TrafficHold hold() const { return drive_.hold; }
  float halfLength() const { return length * 0.5f; }
  // The lanes it means to drive, the current one first.
  const std::vector<int>& plan() const { return drive_.plan; }
  // A player nose to nose with the car, who cannot go on nor back out, asks it to make way (a
  // horn): for the next `seconds` it goes no further, and standing it backs slowly along its
  // lane, as far as the car behind leaves room; on that lane it then stops as much further back
  // (traffic_car_back_off.cpp).
  void makeWay(float seconds);

  SceneObject* zoneObject() const { return zone.get(); }
  void setHeadlights(bool on);
  bool headlightsOn() const;
  void setColor(const glm::vec4& color);

  void onEnable() override;
  void onDisable() override;
  void fixedUpdate() override;
  void describe(Fields& f) override;

 private:
  struct Drive {
    std::vector<int> plan;
    int previous = -1;  // the lane before plan[0], for the back of the car
    float s = 0, v = 0, a = 0;
    int routeIndex = -1;  // of plan.back() in route
    int listedOn = -1;    // the lane the network lists this car on
    std::vector<int> claims;
    int committedLane = -1, committedStop = -1;  // a yellow light it decided to go through
    TrafficHold hold = TrafficHold::Free;
    bool placed = false;
    float heldByPlayer = 0;  // seconds standing behind the player
    float backedOff = 0;     // metres backed off for a player who waits for the car
    float makeWay = 0;       // seconds left of a player's request to make way
    float madeWay = 0;       // metres backed for it on this lane, kept from its stops
    glm::vec3 slide{0.0f};   // left to slide across from the lane it left, while changing lane
    Drive() = default;
    // A copy is a new car: it is nowhere until placed.
    Drive(const Drive&) {}
    Drive& operator=(const Drive&) { return *this; }
  };
  // What the car never closes below, whatever it brakes for: a hair, so it never overlaps.
  static constexpr float kContactMargin = 0.05f;
  struct Limit {
    Leader leader;
    TrafficHold why;
  };

  float laneLength(int lane) const { return network_->laneLength(lane); }
  int pickNext(int from);
  void extendPlan(float ahead);
  void step(float dt);
  void gatherLimits(float horizon, std::vector<Limit>& limits, float& desired);
  // The index in the plan of the lane holding the car ahead, or -1.
  int limitByCars(float horizon, std::vector<Limit>& limits) const;
  void limitByStops(float horizon, int leaderEntry, std::vector<Limit>& limits);
  void limitByPlayer(float horizon, std::vector<Limit>& limits);
  // The lane beside the current one, running the same way, with room to move over to, and the
  // distance along it level with the car; -1 when there is none.
  int laneBeside(float& distanceThere) const;
  bool playerBeside(const TrafficLane& lane, float at) const;
  // Moves over to the lane beside after standing behind the player for a while.
  void goRoundPlayer(float dt);
  // How far it may back along its lane: to a gap behind the car there, keeping on the lane;
  // `nearest`, if given, gets the car that limits it.
  float roomBehind(TrafficCar** nearest = nullptr) const;
  // The metres to back off this step, after facing a standing player too near for a while.
  float backOffStep(float dt, float gapToStandingPlayer);
  // The metres to back this step for a player's request to make way.
  float makeWayStep(float dt, bool standing);
  // Slides the car across during a lane change; gives the speed allowed meanwhile.
  float slideStep(float dt, float speed);
  float desiredSpeed(float horizon) const;
  float roomOn(int lane, int connector) const;
  void advance(float ds);
  void list(int lane);
  void unlist();
  void releaseClaims(bool keepCurrent);
  glm::vec3 pathPoint(float s) const;
  void applyPose(bool teleport);
  // Whether any part of a player's body is in the crossing of `node`.
  bool playerInJunction(int node);
  bool isPlayer(const Collider& c) const;

  TrafficNetworkPtr network_;
  Drive drive_;
  // The pose applyPose last gave, and to which object at which pose version: a car standing in
  // a queue leaves its object alone, so nothing below it counts as moved.
  const SceneObject* posedObject_ = nullptr;
  std::uint64_t posedVersion_ = 0;
  glm::vec3 posedPosition_{0.0f};
  glm::quat posedRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  // Kept from step to step so a step allocates nothing: the limits gathered, the claims kept.
  std::vector<Limit> limits_;
  std::vector<int> keep_;
  bool warnedNetwork_ = false;
  bool warnedRoute_ = false;
};

}  // namespace cb
