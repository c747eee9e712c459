#pragma once
// Internal to the buses: the pieces buildBus puts together.

#include <string>

#include <glm/glm.hpp>

#include "engine/anim/animator_controller.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh_merger.hpp"
#include "game/level/car_component.hpp"
#include "game/scenes/buses/bus_builder.hpp"
#include "game/scenes/buses/bus_shape.hpp"

namespace game {

// Body paint that is not the livery (glass, trim, lamps) rides on vertex colours under one white
// material all buses share.
cb::MaterialPtr busTrimMaterial();
// A box of full size `size` centred `at`, baked into `merger`.
void bakeBox(cb::MeshMerger& merger, glm::vec3 at, glm::vec3 size, glm::vec4 colour,
             float emission = 0);

// How far a door swings open about its hinge's y, in degrees; negative swings the free edge
// outwards.
inline constexpr float kBusDoorOpenAngle = -85;

// The controller every door runs: "closed" (shut, at rest), "open" (swings out over 0.8 s and
// stays), "closing" (swings back, then rests as "closed"); triggers "open" and "close".
cb::ControllerPtr busDoorController();
// The doorway and step of door `index`, in the bus's space, baked into the body's trim.
void bakeBusDoorWay(cb::MeshMerger& trim, const BusShape& shape, int index);
// Door `index` of the bus (0 the front one) on the kerb side, with its handle and its path in.
BusDoor buildBusDoor(cb::Scene& scene, cb::SceneObject& bus, const BusShape& shape, int index,
                     const cb::MaterialPtr& livery);

// The bus's CarComponent for boarding riders: "Left" is the front door, "Right" the middle one
// (both on the kerb side), each with a seat point just inside the doorway.
CarComponent& addBusCarComponent(cb::Scene& scene, const BusShape& shape, BusObjects& bus);

}  // namespace game
