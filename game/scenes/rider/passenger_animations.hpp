#pragma once
// The task passengers' animator graph, on layer 0, for a body built like the trip rider (limbs
// "Hips", "Hips/Torso", "Hips/Torso/Head", arms and legs): "Idle" (the default), "Walk" and
// "Sit", each entered from anywhere by its trigger "idle", "walk" or "siting".

#include <string>
#include "engine/anim/animator_controller.hpp"

#include "engine/core/scene.hpp"

namespace game {

// One controller shared by every passenger.
cb::ControllerPtr passengerController();

// The rider's limbs dressed from `seed` under a new object `name`, with nothing of the rider's
// boarding, physics or animator.
cb::SceneObject& buildPersonBody(cb::Scene& scene, std::uint32_t seed, const std::string& name);

// A passenger's visible body: the rider's limbs dressed from `seed` under a new object "Passenger",
// with an Animator of passengerController() and nothing of the rider's boarding or physics.
cb::SceneObject& buildPassengerBody(cb::Scene& scene, std::uint32_t seed);

}  // namespace game
