#pragma once
// A pedestrian template for the street crowds: the rider's low-poly body with a jacket whose
// colour is the second material of the torso's renderer (each walker is tinted its own), an
// Animator walking by default with a "Death" state (falling face down and staying there), a
// capsule collider and a rigid body that only the player's bus pushes (no gravity: the walker
// follows its points' height), a CivlilianWalk, and a WalkerDetail with the plainer limbs and the
// still "FarFigure" it draws farther off. Every part is on the ignore-raycast layer, so ground
// probes, wheel rays and look-ahead rays pass through walkers.

#include <cstdint>

#include "engine/anim/animator_controller.hpp"
#include "engine/core/scene.hpp"

namespace game {

// "Walk" (the default, looping) and "Death" (played when struck; ends lying down).
cb::ControllerPtr walkerController();

cb::SceneObject& buildWalker(cb::Scene& scene, std::uint32_t seed);

}  // namespace game
