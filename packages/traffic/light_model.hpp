#pragma once
// The package's own traffic light: a pole with a housing of three lenses and, in front of them,
// the lamp objects "Red", "Yellow" and "Green" that its TrafficLight switches. One look serves
// every light.

#include <glm/glm.hpp>
#include <memory>

#include "packages/traffic/signal_timing.hpp"

namespace cb {

// Forward declarations only: the render and physics modules each define a cb::Bounds, so this
// header stays clear of both and can sit beside either.
struct Mesh;
struct Material;
using MeshPtr = std::shared_ptr<Mesh>;
using MaterialPtr = std::shared_ptr<Material>;

class Scene;
class SceneObject;
class TrafficLight;

struct TrafficLightLook {
  MeshPtr pole;  // with the housing and its dark lenses
  MeshPtr red, yellow, green;
  MaterialPtr body, lamps;
};

TrafficLightLook makeTrafficLightLook();

// A light at `position` (on the ground) facing the traffic of `approach`, under `parent`.
TrafficLight& buildTrafficLight(Scene& scene, const TrafficLightLook& look, Approach approach,
                                const glm::vec3& position, SceneObject* parent = nullptr);

}  // namespace cb
