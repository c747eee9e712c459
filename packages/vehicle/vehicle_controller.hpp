#pragma once
// A drivable vehicle: a RigidBody on the same object made into a raycast vehicle from `tuning`
// (mass and centre of mass included), driven each physics step by its drive sources.
//
// Engine: running or stopped (killOrStartEngine toggles); a stopped engine, or an empty tank
// while useFuel is set, gives no drive, while the brakes and steering still work. Pedals: the
// accelerator drives forward; the brake pedal brakes, and held at a standstill engages reverse
// (then the accelerator brakes until the bus stands again and pulls forward). Fuel burns with
// distance while the engine runs, from idleBurnShare of fuelBurnPerKm at no throttle to all of
// it at full throttle, and stops at 0; what happens at an empty tank beyond the lost drive is
// the on-screen controls' business.
//
// Freezing: while the body is kinematic (setFrozen, or the game setting the RigidBody's flag)
// the vehicle neither drives nor burns and the bus stays where it is put; released, it drives
// on from rest. A body moved to a new place between steps (a respawn) arrives standing still.
//
// Sound: when first active the vehicle makes a child object "EngineSound" with an AudioSource
// looping the "bus_engine" clip, its pitch following the engine speed and its volume the
// throttle, silent while the engine is stopped; soundCreated() announces each one made.
//
// The active player vehicle is the one the player drives: a vehicle with isPlayerVehicle
// becomes it when enabled (the latest wins) and stops being it when disabled. The keyboard and
// gamepad drive it, and the engine key toggles its engine.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/event.hpp"
#include "engine/core/scene_object.hpp"
#include "packages/vehicle/drive_input.hpp"
#include "packages/vehicle/keyboard_drive_source.hpp"
#include "packages/vehicle/powertrain.hpp"
#include "packages/vehicle/raycast_vehicle.hpp"
#include "packages/vehicle/vehicle_tuning.hpp"

namespace cb {

class RigidBody;
class AudioSource;

class VehicleController : public Behaviour {
 public:
  VehicleTuning tuning = VehicleTuning::cityBus();
  // Wheel objects in wheel order (axle by axle, left then right): placed, steered and spun to
  // match their wheels each frame. Missing entries are left alone.
  std::vector<Ref<SceneObject>> wheels;

  bool engineRunning = true;
  bool useFuel = true;
  float fuelCapacity = 100;
  float fuel = 100;  // may be set by the game at any time

  bool isPlayerVehicle = true;
  bool keyboardInput = true;
  std::string engineKey = "E";
  std::string handbrakeKey = "Space";

  bool makeEngineSound = true;
  float idleVolume = 0.35f;
  float fullVolume = 0.85f;
  float maxPitch = 1.9f;  // at the rev limit; 1 is idle

  // ---- engine
  // Stops a running engine, starts a stopped one.
  void killOrStartEngine();
  void startEngine();
  void stopEngine();

  // ---- the body
  RigidBody* rigidBody() const;
  bool isFrozen() const;
  // Through the body's kinematic flag.
  void setFrozen(bool frozen);

  // ---- dashboard
  float speedKmh() const;      // road speed, either way
  float forwardSpeed() const;  // m/s along the body's forward, negative backwards
  float engineRpm() const;     // 0 while stopped
  int gear() const;            // -1 reverse, 1.. forward
  bool reversing() const { return run_.reversing; }
  // Metres driven since the last reset, and in all.
  double distanceMeter() const { return run_.distance; }
  void resetDistanceMeter() { run_.distance = 0; }
  double odometer() const { return run_.odometer; }
  float fuelFraction() const;
  // What the vehicle applies now: the throttle after the engine's response (0 while it cannot
  // drive), the brake pedal, the steering (-1..1), and the summed input of the last step.
  float throttle() const { return run_.throttle; }
  float brake() const { return run_.brake; }
  float steering() const { return run_.steer; }
  const DriveInput& lastInput() const { return run_.input; }

  // ---- sound
  SceneObject* soundObject() const { return run_.sound.get(); }
  // Raised with each engine sound object a vehicle makes.
  static Event<SceneObject*>& soundCreated();

  // ---- the active player vehicle
  static VehicleController* activePlayer();
  void makeActivePlayer();
  bool isActivePlayer() const { return activePlayer() == this; }

  // Rebuilds the wheels from `tuning` at the next physics step (after changing it).
  void applyTuning() { run_.vehicle.reset(); }
  const RaycastVehicle* raycastVehicle() const { return run_.vehicle.get(); }
  const Powertrain& powertrain() const { return run_.powertrain; }

  // ---- behaviour
  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  void fixedUpdate() override;
  void update() override;
  void lateUpdate() override;
  void describe(Fields& f) override;
  void operations(Operations& ops) override;

 private:
  friend class DriveSource;
  void addDriveSource(DriveSource* source);
  void removeDriveSource(DriveSource* source);

  DriveInput gatherInput();
  bool ensureVehicle(RigidBody& body);
  void applyPedals(const DriveInput& in, float speed, double dt);
  void applySteering(float target, float speed, double dt);
  void burnFuel(float speed, double dt);
  void makeSound();
  void updateSound();
  void placeWheels();
  bool engineKeyClaimed() const;

  // What a copy does not take over: it builds its own.
  struct Runtime {
    std::unique_ptr<RaycastVehicle> vehicle;
    Powertrain powertrain;
    std::vector<DriveSource*> sources;
    KeyboardDriveSource keyboard;
    DriveInput input;
    float throttle = 0, brake = 0, steer = 0;
    bool steerByKeys = false;  // the steering in hand came from keys or buttons
    bool reversing = false;
    float reverseTimer = 0;
    double distance = 0, odometer = 0;
    glm::vec3 lastBodyPosition{0.0f};
    bool bodyPositionKnown = false;
    Ref<SceneObject> sound;
    Ref<AudioSource> source;
    float shownRpm = 0;
    bool wasFrozen = false;
    bool warnedNoAxles = false;
    Runtime() = default;
    Runtime(const Runtime&) {}
    Runtime& operator=(const Runtime&) { return *this; }
  };
  Runtime run_;
};

}  // namespace cb
