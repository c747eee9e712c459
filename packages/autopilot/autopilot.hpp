#pragma once
// A driver for a vehicle behind the very controls a player uses: the autopilot owns a drive
// source attached to the VehicleController and works its pedals and steering each physics step.
//
// driveTo follows the drivable navmesh's path to a target, moved over to the right-hand side of
// the road, re-planned when the vehicle strays from it and every few seconds. Steering is pure
// pursuit from the fixed axle, with a look-ahead that grows with speed. The speed aimed for is the
// cruise on straights, falling in time for bends (by how far the path turns ahead), for the end of
// the path, for a stop line whose light says stop, for whatever stands on the path ahead and for
// a crossing a traffic car is going through across its path (autopilot_crossings.cpp).
//
// parkAt drives to a point `approachDistance` behind a pose along its heading, then straight on
// to the pose and stops on it (centre and heading), holding the brake.
//
// It waits while the vehicle is frozen or cannot drive (engine stopped, tank empty). With no
// progress for `stuckTime` seconds while nothing holds it back it backs up a few metres and
// plans afresh. Lights and traffic never count as being stuck: it waits for them; only something
// that never moves (a collider with no body) held in front of it for `blockedTime` counts.
//
// The navmesh knows no direction of travel: a path that would have the bus turn right round
// (to reach a pose facing back the way it came, or one starting behind it) is taken round by a
// point some way off instead, where one gives a path with no such turn.

#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/event.hpp"
#include "engine/physics/physics_layers.hpp"
#include "packages/autopilot/drive_path.hpp"
#include "packages/traffic/traffic_network.hpp"
#include "packages/vehicle/drive_input.hpp"
#include "packages/vehicle/vehicle_controller.hpp"

namespace cb {

class VehicleController;
class TrafficLight;
class TrafficCar;
class SignalGroup;
class NavMesh;

enum class AutopilotState { Idle, Driving, Parking, Arrived, Stuck };

// What keeps the speed down right now.
enum class AutopilotHold { None, Bend, End, Light, Traffic, Waiting };

const char* autopilotStateName(AutopilotState state);
const char* autopilotHoldName(AutopilotHold hold);

class Autopilot : public Behaviour {
 public:
  // Unset: the VehicleController on this object.
  Ref<VehicleController> vehicle;

  // ---- speeds, km/h
  float cruiseSpeedKmh = 40;
  float turnSpeedKmh = 14;          // through a right-angle turn
  float parkSpeedKmh = 9;           // on the final straight onto a pose
  float comfortableBraking = 2.0f;  // m/s², what the speed plan allows for

  // ---- the path
  float lookAheadMin = 5.0f;       // metres
  float lookAheadPerSpeed = 0.8f;  // extra metres per m/s
  float keepRight = 4.0f;          // metres right of the road's middle, room allowing
  float edgeMargin = 1.5f;         // kept from the navmesh's edge when moving right
  float replanDistance = 4.0f;     // metres off the path
  float replanInterval = 3.0f;     // seconds
  float arriveDistance = 1.5f;     // driveTo: metres from the end that count as there
  float approachDistance = 20.0f;  // parkAt: the straight run onto the pose

  // ---- what it stops for
  float halfLength = 6.0f;  // of the vehicle's body
  float halfWidth = 1.25f;
  bool fitBody =
      true;  // at set-up, take both from the vehicle's box collider (autopilot_road_rules.cpp)
  float stopLineGap = 1.0f;  // front bumper to a stop line
  float obstacleGap = 3.0f;  // front bumper to what stands ahead, at a standstill
  float lightBeyond = 0.5f;  // the stop line lies this far past its light, the way traffic goes
  float lightReach = 16.0f;  // lights stand to the right of their lanes, at most this far
  float rayHeight = 1.0f;    // of the look-ahead rays above the path
  int obstacleLayers = static_cast<int>(kDefaultRaycastLayers);
  // Bodies on these layers are walkers the rays pass through, looked for along the path instead.
  int walkerLayers = static_cast<int>(layerBit(kIgnoreRaycastLayer));

  // ---- being stuck
  float stuckTime = 15.0f;       // seconds with no progress
  float reverseDistance = 4.0f;  // metres backed up before planning afresh
  float blockedTime = 30.0f;     // seconds behind something that never moves
  float lastingHold = 90.0f;     // seconds standing for traffic that never clears
  float deadlockTime = 6.0f;     // seconds nose to nose with a car that waits for this vehicle
  float yieldDistance = 8.0f;    // metres backed off for it
  float yieldTime = 5.0f;        // seconds then given it to go

  Event<> arrived;

  // Where set, the way to go comes from here instead of the navmesh: the points from `from`
  // (facing `forward`) to `to` (to be reached facing `toForward`, or any way when it is zero),
  // as the traffic lanes lead, say, keeping clear of the `avoid` points (a car that will not
  // move out of the way). An answer of fewer than two points falls back on the navmesh.
  using Router = std::function<std::vector<glm::vec3>(
      const glm::vec3& from, const glm::vec3& forward, const glm::vec3& to,
      const glm::vec3& toForward, const std::vector<glm::vec3>& avoid)>;
  Router router;

  Autopilot() = default;
  Autopilot(const Autopilot&) = default;

  void driveTo(glm::vec3 target);
  void parkAt(glm::vec3 position, float headingDegrees);
  // Brakes to a halt and lets go of the vehicle.
  void stop();

  AutopilotState state() const { return state_; }
  AutopilotHold hold() const { return run_.hold; }
  float targetSpeed() const { return run_.targetSpeed; }  // m/s
  float distanceLeft() const { return run_.distanceLeft; }
  const DrivePath& path() const { return run_.path; }
  glm::vec3 target() const { return target_; }
  VehicleController* vehicleController() const { return vehicle.get(); }
  const DriveInput& input() const { return run_.source.input; }

  void awake() override;
  void onDisable() override;
  void fixedUpdate() override;
  void describe(Fields& f) override;
  void operations(Operations& ops) override;

 private:
  struct Geometry {
    float rearAxle = -2.6f;  // along the body, the fixed axle pure pursuit steers from
    float wheelbase = 5.9f;
  };
  // What a copy does not take over.
  struct Runtime {
    ManualDriveSource source;
    DrivePath path;
    float progress = 0;     // along the path, of the vehicle's centre
    float finalStart = -1;  // where the straight onto a pose begins on the path, or -1
    float replanTimer = 0;
    float targetSpeed = 0, distanceLeft = 0;
    AutopilotHold hold = AutopilotHold::None;
    glm::vec3 anchor{0.0f};  // where it last made progress from
    float stuckTimer = 0;
    glm::vec3 reverseFrom{0.0f};
    float reverseTimer = 0;
    bool yielding = false;  // backing off for a car that waits for it, which then goes first
    float yieldTimer = 0;
    glm::vec3 blocker{0.0f};       // where the nearest thing ahead was hit
    Ref<TrafficCar> blockingCar;   // the traffic car it is, if one
    Ref<SceneObject> blockingObject;
    std::vector<glm::vec3> avoid;  // routed round while avoidTimer runs
    float avoidTimer = 0;
    bool stuckLogged = false, warnedPath = false, warnedVehicle = false;
    bool blockedByStatic = false;      // what holds it back has no body
    bool blockedByWaitingCar = false;  // a traffic car ahead stands waiting for this vehicle
    float noseWait = 0;  // seconds standing with a car in the nose check's box
    glm::vec3 via{0.0f};               // a point the path is taken round by, while hasVia
    bool hasVia = false;
    Ref<TrafficLight> yellowCommit;  // a yellow light it decided to go through
    std::vector<Ref<TrafficLight>> lights;
    float lightsAge = 1e9f;
    TrafficNetworkPtr network;                // the traffic's lanes, when there is traffic
    std::vector<std::vector<int>> connectors;  // of each of its crossings
    std::vector<std::vector<int>> arrivals;    // the lanes leading into each crossing
    bool swingsWide = false;  // the path's turns are tighter than the vehicle can follow
    Runtime() = default;
    Runtime(const Runtime&) {}
    Runtime& operator=(const Runtime&) { return *this; }
  };

  VehicleController* resolveVehicle();
  void begin();
  bool plan(VehicleController& v);
  // The navmesh's path, moved over to the right when `shaped`.
  std::vector<glm::vec3> navRoute(const glm::vec3& from, const glm::vec3& to, bool& complete,
                                  bool shaped = true);
  // The route to `goal` (through via when set), then `tail`; empty when there is none.
  std::vector<glm::vec3> routeTo(const glm::vec3& from, const glm::vec3& goal, const glm::vec3* via,
                                 const std::vector<glm::vec3>& tail, bool& complete,
                                 bool shaped = true);
  // How many times the route turns the vehicle right round.
  int turnsRound(const VehicleController& v, const std::vector<glm::vec3>& route) const;
  void keepToTheRight(std::vector<glm::vec3>& points, NavMesh& mesh) const;
  Geometry geometry(const VehicleController& v) const;
  // The steering lock at `speed` (m/s), in degrees: full at a standstill, fading with speed.
  static float steerLock(const VehicleTuning& t, float speed);
  // The radius the fixed axle turns on with the wheel hard over at `speed` (m/s).
  float tightestTurn(const VehicleController& v, float speed) const;
  // The most speed at which the wheel still turns the fixed axle round `radius`.
  float steerableSpeed(const VehicleController& v, float radius) const;

  void drive(VehicleController& v, float dt);
  void backUp(VehicleController& v, float dt);
  float speedPlan(VehicleController& v, float speed);
  float lightLimit(const VehicleController& v, float speed, float horizon);
  // Whether to cross the stop line of a light that is not red, `gap` metres ahead and `crossing`
  // along the path (autopilot_road_rules.cpp).
  void fitToBody();
  bool goesOnAtLight(TrafficLight& light, const SignalGroup* group, float gap, float speed,
                     float braking, float crossing);
  float obstacleLimit(const VehicleController& v, float horizon);
  // Whether the body lies across the stop line of a light facing it that is not green: backing
  // out over the line then would count as running the light.
  bool astrideStopLineOnRed(const VehicleController& v) const;
  float walkerLimit(const VehicleController& v, float horizon);  // autopilot_walkers.cpp
  // Stops short of a traffic car standing right in front of the bumper, wherever the path runs
  // (autopilot_nose.cpp).
  float noseLimit(const VehicleController& v, float speed);
  // Stops short of a crossing a traffic car is going through across the path
  // (autopilot_crossings.cpp).
  float crossingLimit(const VehicleController& v, float speed, float horizon);
  void refreshNetwork();
  // Whether a traffic car comes along the lanes a wide turn from `in` to `out` swings over.
  bool oncomingOnSwing(const TrafficNetwork& net, int node, const glm::vec3& in,
                       const glm::vec3& out) const;
  void refreshLights(float dt);
  void pedals(VehicleController& v, float want, float speed);
  float steer(const VehicleController& v, float speed) const;
  void holdStill();
  void arrive();

  AutopilotState state_ = AutopilotState::Idle;
  AutopilotState resumeState_ = AutopilotState::Driving;  // after backing up
  glm::vec3 target_{0.0f};
  glm::vec3 pose_{0.0f};
  float poseHeading_ = 0;  // degrees
  bool parking_ = false;
  Runtime run_;
};

}  // namespace cb
