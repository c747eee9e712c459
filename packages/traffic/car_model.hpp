#pragma once
// The package's own traffic cars: low-poly saloons, hatchbacks and vans, built in code. One look
// (meshes and materials) serves every car, so cars of a shape draw together; each car's paint
// is the tint of its body renderer.

#include <array>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

namespace cb {

// Forward declarations only: the render and physics modules each define a cb::Bounds, so this
// header stays clear of both and can sit beside either.
struct Mesh;
struct Material;
using MeshPtr = std::shared_ptr<Mesh>;
using MaterialPtr = std::shared_ptr<Material>;

class Scene;
class SceneObject;
class TrafficCar;

enum class CarShape { Saloon, Hatchback, Van };
inline constexpr int kCarShapes = 3;

// How far off a car shows its wheels, windows, bumpers and lamps; beyond, its plain far form.
constexpr float kTrafficCarNearDistance = 60.0f;

struct CarShapeLook {
  MeshPtr body;  // white, to be tinted
  MeshPtr trim;  // windows, bumpers, lamps and wheels in their own colours
  MeshPtr headlights;                // the beams' glow, shown at night
  MeshPtr far;                       // the plain form drawn beyond kTrafficCarNearDistance, tinted
  glm::vec3 size{1.8f, 1.4f, 4.2f};  // of the solid box, from the ground clearance up
  float clearance = 0.2f;
};

struct TrafficCarLook {
  std::array<CarShapeLook, kCarShapes> shapes;
  MaterialPtr paint, trim, lights;
};

TrafficCarLook makeTrafficCarLook();

// Bright paints the traffic is dressed in.
const std::vector<glm::vec4>& trafficCarPalette();

// A car object ready to drive: a kinematic body with its solid box, a trigger zone on the child
// "Zone" (`zoneMargin` wider, longer and taller each way), the body and trim renderers, and
// the child "Headlights", switched off. Give it a network and a place (TrafficCar::setNetwork,
// placeOn).
TrafficCar& buildTrafficCar(Scene& scene, const TrafficCarLook& look, CarShape shape,
                            const glm::vec4& color, SceneObject* parent = nullptr,
                            float zoneMargin = 0.4f);

}  // namespace cb
