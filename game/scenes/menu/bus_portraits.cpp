#include "engine/render/camera.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/mesh_shapes.hpp"
#include "engine/render/render_texture.hpp"
#include "game/scenes/buses/bus_builder.hpp"
#include "game/scenes/buses/bus_liveries.hpp"
#include "game/scenes/menu/menu_parts.hpp"

namespace game::menu {

namespace {

// Far off the showroom, past its fog, where the menu camera never looks.
constexpr float kBoothX = 400;
constexpr float kBoothSpacing = 80;

}  // namespace

BusPortrait buildBusPortrait(cb::Scene& s, int bus) {
  auto& booth = s.create("Portrait" + std::to_string(bus));
  booth.setPosition({kBoothX + bus * kBoothSpacing, 0, 0});
  auto& floor = s.create("Floor", &booth);
  floor.add<cb::MeshRenderer>(cb::share(cb::makeCylinder(11, 0.1f, 40, {0.90f, 0.92f, 0.95f, 1})),
                              cb::makeMaterial(glm::vec4(1)));
  // The model wears the garage's livery, so the picture shows the bus's current paint.
  cb::SceneObject& model = buildBusModel(s, &booth, bus, busLiveryMaterial(bus));
  model.setLocalEulerAngles({0, 168, 0});  // three quarters from the front, the door side in view

  auto& eye = s.create("Camera", &booth);
  eye.setLocalPosition({-11.5f, 4.6f, -11});
  eye.lookAt(booth.position() + glm::vec3(0, 2.6f, 0));
  auto* camera = eye.add<cb::Camera>();
  camera->fieldOfView = 38;
  camera->farClipPlane = 60;
  camera->fog = false;
  camera->clearFlags = cb::CameraClear::SolidColor;
  camera->backgroundColor = glm::mix(busLivery(bus, 0), glm::vec4(1), 0.75f);
  camera->depth = -10;  // before the menu camera, into its own picture
  BusPortrait p;
  p.picture = cb::makeRenderTexture(512, 320);
  camera->targetTexture = p.picture;
  p.camera = &eye;
  return p;
}

}  // namespace game::menu
