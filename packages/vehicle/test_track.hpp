#pragma once
// A small place to drive the bus: a flat ground, a few boxes to steer round, the bus built of
// simple meshes with its controller, the on-screen driving controls and a chase camera. The game
// registers it as a scene; tests and benchmarks build its bus alone.

#include <glm/glm.hpp>

#include "engine/core/scene.hpp"

namespace cb {

class VehicleController;

// The bus: body, windows, bumpers, four wheels; a RigidBody, a box collider tagged "Player" and
// a VehicleController with the city-bus tuning. Stands on the ground at `at`, facing `yawDegrees`
// about the vertical (0 faces +z). With `meshes` false only the physical parts are made.
VehicleController& makeTestBus(Scene& scene, glm::vec3 at, float yawDegrees = 0,
                               bool meshes = true);

void buildVehicleTestTrack(Scene& scene);

}  // namespace cb
