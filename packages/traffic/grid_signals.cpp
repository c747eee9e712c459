/*
 * Puts traffic lights and a timed signal group at each signalised crossing of a grid and hands the
 * group to the lane network. The network must come from the same grid, because its stops and the
 * groups meet through the gridNode number. The returned lists run in parallel: groups[i] controls
 * nodes[i].
 */
#include "packages/traffic/grid_signals.hpp"

#include <cmath>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "packages/traffic/signal_group.hpp"
#include "packages/traffic/traffic_light.hpp"

namespace cb {

namespace {

// The light stands this far outside the road's edge and this far back from the crossing road.
constexpr float kKerbOffset = 1.2f;
// Counted back from the stop line, against the way the traffic goes.
constexpr float kBehindStopLine = 0.5f;

}  // namespace

GridSignals buildGridSignals(Scene& scene, const TrafficGrid& grid, TrafficNetwork& network,
                             const TrafficLightLook& look, const SignalTiming& timing,
                             SceneObject* parent, float stagger) {
  Engine::ConstructionScope building(scene.engine());
  GridSignals out;
  const double cycle = timing.cycle();
  for (int c = 0; c < grid.columns; ++c)
    for (int r = 0; r < grid.rows; ++r) {
      if (!grid.isSignalised(c, r)) continue;
      const int node = gridNode(grid, c, r);
      SceneObject& o =
          scene.create("Signals " + std::to_string(c) + "," + std::to_string(r), parent);
      o.setPosition(grid.crossing(c, r));
      for (Approach a : {Approach::North, Approach::East, Approach::South, Approach::West}) {
        // Without a road on that side no traffic arrives from it, so it gets no light.
        if (!grid.hasArm(c, r, a)) continue;
        const glm::vec3 d = travelFrom(a);
        const glm::vec3 right{d.z, 0, -d.x};
        const float back = grid.halfRoad() + grid.stopLineSetback + kBehindStopLine;
        const glm::vec3 at =
            grid.crossing(c, r) - d * back + right * (grid.halfRoad() + kKerbOffset);
        buildTrafficLight(scene, look, a, at, &o);
      }
      auto* group = o.add<SignalGroup>();
      group->greenTime = timing.green;
      group->yellowTime = timing.yellow;
      group->allRedTime = timing.allRed;
      // Crossings with equal column plus row share an offset, so the start shifts diagonally over
      // the grid. With a stagger of 4 and a cycle of 30, crossing (5, 4) gets 36 mod 30 = 6. The
      // cycle must not be zero, or the remainder is not a number.
      group->offset = static_cast<float>(std::fmod(static_cast<double>(stagger) * (c + r), cycle));
      network.setSignal(node, group);
      out.groups.push_back(group);
      out.nodes.push_back(node);
    }
  return out;
}

}  // namespace cb
