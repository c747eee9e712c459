#pragma once
// The player's buses, one per mode: 0 a 12 m city bus, 1 a yellow school bus, 2 a long coach.
// Each is a drivable VehicleController with a low-poly body, two working doors, seats and the
// inner path riders walk from the doors to the seats. The body's livery is one shared material
// per mode and colour (busMaterial), so recolouring it shows on every bus built with it.
//
// Frames: the bus object's own axes, +z forward, +x right (the kerb side, where the doors are),
// origin on the ground under the middle of the body.

#include <glm/glm.hpp>
#include <vector>

#include "engine/anim/animator.hpp"
#include "engine/core/scene.hpp"
#include "engine/render/material.hpp"
#include "game/level/car_component.hpp"
#include "packages/vehicle/vehicle_controller.hpp"

namespace game {

inline constexpr int kBusModeCount = 3;
inline constexpr int busColourCount = 5;

// The chase camera's place behind and above a bus of this size.
struct CameraFraming {
  float distance = 14;
  float height = 4.5f;
};

// A door: its hinge object (with the Animator: triggers "open" and "close", states "closed",
// "open" and "closing"), the panel that swings, the point outside where a rider waits, and the
// inner waypoints from just inside the door to the aisle.
struct BusDoor {
  cb::Ref<cb::SceneObject> door;
  cb::Ref<cb::SceneObject> panel;
  cb::Ref<cb::Animator> animator;
  cb::Ref<cb::SceneObject> handle;
  std::vector<cb::Ref<cb::SceneObject>> path;
};

struct BusObjects {
  int mode = 0;
  int colour = 0;
  cb::Ref<cb::SceneObject> root;  // tagged "Player", with the RigidBody and the body's collider
  cb::Ref<cb::VehicleController> vehicle;
  std::vector<cb::Ref<cb::SceneObject>> wheels;
  std::vector<BusDoor> doors;  // front first
  std::vector<cb::Ref<cb::SceneObject>>
      doorHandles;  // "FrontDoorHandle", "MiddleDoorHandle": a rider waits there
  std::vector<cb::Ref<cb::SceneObject>> seats;  // "Seat0..", facing forward
  // "InnerWayPoint0..": along the aisle from the front to the back, then each door's entry.
  std::vector<cb::Ref<cb::SceneObject>> innerWayPoints;
  CameraFraming framing;
  cb::MaterialPtr livery;
  // How a trip rider gets in: the front door is its "Left" side, the middle door its "Right".
  cb::Ref<CarComponent> car;
  // "FrontDoorSeat", "MiddleDoorSeat": where a rider coming in through that door sits down.
  std::vector<cb::Ref<cb::SceneObject>> doorSeats;
};

// The livery colour of a mode's colour variant; colour 0 is the mode's classic one. Out of range
// values are clamped.
glm::vec4 busLivery(int mode, int colour);
// The one livery material of a mode and colour, made on first use and shared after.
cb::MaterialPtr busMaterial(int mode, int colour);
// The driving feel of a mode's bus.
cb::VehicleTuning busTuning(int mode);

BusObjects buildBus(cb::Scene& scene, int mode, int colour, glm::vec3 at, float yawDegrees);
// The same bus painted with `livery` (the garage's shared one, busLiveryMaterial, in play).
BusObjects buildBus(cb::Scene& scene, int mode, const cb::MaterialPtr& livery, glm::vec3 at,
                    float yawDegrees);
// The bus as a model only (body, trim, wheels, closed doors; no physics, no tag, no riders'
// points), for the garage's turntable: its origin on the ground under the middle of the body.
cb::SceneObject& buildBusModel(cb::Scene& scene, cb::SceneObject* parent, int mode,
                               const cb::MaterialPtr& livery);

}  // namespace game
