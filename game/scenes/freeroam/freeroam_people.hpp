#pragma once
// The free-roam people: the trip rider's body and outfit (seeded), with the free-roam animator
// graph instead of the trip's boarding, and standing where it is put.

#include <cstdint>

#include "engine/core/scene.hpp"

namespace game {

cb::SceneObject& buildFreeRoamPerson(cb::Scene& scene, std::uint32_t seed, const char* name);

}  // namespace game
