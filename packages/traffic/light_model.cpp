/*
 * Makes the meshes and materials of a traffic light once, then assembles lights in a scene from
 * them. The lights built from one look use its meshes and materials rather than making their own,
 * so the look has to exist first. The pole, housing and dark lenses are one merged mesh on the
 * root object, while the lit lamps are separate child objects that the root's TrafficLight can
 * switch one by one.
 */
#include "packages/traffic/light_model.hpp"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "engine/render/mesh_merger.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/mesh_shapes.hpp"
#include "packages/traffic/grid_lanes.hpp"
#include "packages/traffic/traffic_light.hpp"

namespace cb {

namespace {

// These two place the whole head: the lamps sit at 3.5, 3.18 and 2.86 m, and the 1.04 m housing
// centred on the middle one spans 2.66 to 3.70 m, hiding the pole's top at 3 m.
constexpr float kPoleHeight = 3.0f;
constexpr float kLampSpacing = 0.32f;
const glm::vec4 kPaint{0.16f, 0.17f, 0.18f, 1};
const glm::vec4 kLampColours[3] = {
    {1.0f, 0.12f, 0.08f, 1}, {1.0f, 0.75f, 0.05f, 1}, {0.15f, 1.0f, 0.35f, 1}};

glm::mat4 at(const glm::vec3& p) { return glm::translate(glm::mat4(1.0f), p); }

// Height of lamp i (0 red at the top, 2 green at the bottom) above the ground.
float lampHeight(int i) { return kPoleHeight + 0.5f - kLampSpacing * static_cast<float>(i); }

MeshPtr lampMesh(int i) {
  Mesh m = makeBox({0.22f, 0.22f, 0.05f}, kLampColours[i]);
  m.emission.assign(m.positions.size(), 1.0f);
  m.name = "traffic lamp";
  return share(std::move(m));
}

}  // namespace

TrafficLightLook makeTrafficLightLook() {
  MeshMerger pole;
  pole.add(makeCylinder(0.07f, kPoleHeight, 8, kPaint), at({0, kPoleHeight / 2, 0}));
  pole.add(makeBox({0.36f, 1.04f, 0.26f}, kPaint), at({0, lampHeight(1), 0}));
  for (int i = 0; i < 3; ++i) {
    // The dark lens stays in the pole's mesh, so a lamp that is switched off still leaves a dim
    // lens in its colour.
    const glm::vec4 dark{kLampColours[i].r * 0.22f, kLampColours[i].g * 0.22f,
                         kLampColours[i].b * 0.22f, 1};
    pole.add(makeBox({0.22f, 0.22f, 0.03f}, dark), at({0, lampHeight(i), 0.14f}));
  }
  TrafficLightLook look;
  Mesh m = pole.build();
  m.name = "traffic light";
  look.pole = share(std::move(m));
  look.red = lampMesh(0);
  look.yellow = lampMesh(1);
  look.green = lampMesh(2);
  look.body = makeMaterial({1, 1, 1, 1}, "traffic light");
  look.lamps = makeMaterial({1, 1, 1, 1}, "traffic lamp");
  look.lamps->unlit = true;
  return look;
}

TrafficLight& buildTrafficLight(Scene& scene, const TrafficLightLook& look, Approach approach,
                                const glm::vec3& position, SceneObject* parent) {
  Engine::ConstructionScope building(scene.engine());
  SceneObject& root = scene.create(std::string("Light ") + approachName(approach), parent);
  root.setPosition(position);
  // The lamps face the oncoming cars: against their way of travel.
  const glm::vec3 facing = -travelFrom(approach);
  // Yaw turns the model's +z side, where the lenses are, towards the cars: for South, driving
  // north, facing is (0, 0, -1) and the yaw is a half turn.
  root.setRotation(eulerToQuat({0, glm::degrees(std::atan2(facing.x, facing.z)), 0}));
  root.add<MeshRenderer>(look.pole, look.body);
  const MeshPtr meshes[3] = {look.red, look.yellow, look.green};
  SceneObject* lamps[3];
  for (int i = 0; i < 3; ++i) {
    SceneObject& lamp = scene.create(lampName(static_cast<Lamp>(i)), &root);
    // The lit lamp reaches further forward than the dark lens behind it (0.19 m against 0.155 m),
    // so it covers the lens while it shows.
    lamp.setLocalPosition({0, lampHeight(i), 0.165f});
    lamp.add<MeshRenderer>(meshes[i], look.lamps);
    lamps[i] = &lamp;
  }
  auto* light = root.add<TrafficLight>();
  light->approach = approach;
  light->red = lamps[0];
  light->yellow = lamps[1];
  light->green = lamps[2];
  return *light;
}

}  // namespace cb
