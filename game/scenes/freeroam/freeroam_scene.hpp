#pragma once
// "FreeRoam": the city to walk and drive about in with the vehicle kit. The player starts on
// foot as the driver beside a kit car, with a kit bike parked behind it; a rider waits by a
// waiting zone for a car ("CarWaitingPoint") and another for a bike ("BikeWaitingPoint"), each
// marked by a glowing column; a third zone ("EmptyWaitingPoint") has no rider and shows its
// popup to a vehicle that stops there. Two kit cars drive round the city by themselves.

#include "engine/core/scene.hpp"

namespace game {

void buildFreeRoam(cb::Scene& scene);

}  // namespace game
