#pragma once
// Signals for the signalised crossings of a grid: a SignalGroup per crossing, with a light for
// every approach on the corner to the right of the arriving lanes, just before the stop line,
// bound to the crossing's node of the grid's network.

#include <vector>

#include "packages/traffic/grid_lanes.hpp"
#include "packages/traffic/light_model.hpp"
#include "packages/traffic/signal_timing.hpp"

namespace cb {

class Scene;
class SceneObject;
class SignalGroup;

struct GridSignals {
  std::vector<SignalGroup*> groups;  // in gridNode order of their crossings
  std::vector<int> nodes;            // the node of each group
};

// Neighbouring crossings are set apart in their cycles by `stagger` seconds per step of
// column or row, so the city does not change all at once.
GridSignals buildGridSignals(Scene& scene, const TrafficGrid& grid, TrafficNetwork& network,
                             const TrafficLightLook& look, const SignalTiming& timing = {},
                             SceneObject* parent = nullptr, float stagger = 4.0f);

}  // namespace cb
