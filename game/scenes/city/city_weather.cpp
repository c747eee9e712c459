// The weather's scene content: rain round the camera in two qualities, the day and night skies,
// and the bus's head-lamp glow for the night.

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/mesh_renderer.hpp"
#include "engine/render/mesh_shapes.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/render_settings.hpp"
#include "game/scenes/city/city_street.hpp"
#include "game/street/car_lights_control_with_weather.hpp"
#include "game/street/rain_particle_handler.hpp"
#include "game/street/weather_handler.hpp"

namespace game {

namespace {

cb::SceneObject& makeRain(cb::Scene& scene, cb::SceneObject& parent, const char* name,
                          cb::ParticleQuality quality, cb::SceneObject& camera) {
  cb::SceneObject& o = scene.create(name, &parent);
  auto* rain = o.add<cb::ParticleSystem>();
  rain->quality = quality;
  rain->follow = &camera;
  o.setActive(false);
  return o;
}

// Two pools of light on the road ahead of the bus's lamps, in the bus's own space (+z forward).
cb::MeshPtr headlightGlow(const cb::Bounds& body) {
  cb::Mesh m;
  const float front = body.max.z, half = (body.max.x - body.min.x) / 2;
  const float y = body.min.y + 0.03f;  // just over the road under the wheels
  const glm::vec4 warm{1.0f, 0.94f, 0.72f, 1};
  auto quad = [&](float x0, float x1, float z0, float z1, float a0, float a1) {
    const auto base = static_cast<std::uint32_t>(m.positions.size());
    m.positions.insert(m.positions.end(), {{x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}});
    m.normals.insert(m.normals.end(), 4, {0, 1, 0});
    m.colors.insert(m.colors.end(),
                    {glm::vec4(glm::vec3(warm), a0), glm::vec4(glm::vec3(warm), a0),
                     glm::vec4(glm::vec3(warm), a1), glm::vec4(glm::vec3(warm), a1)});
    m.indices.insert(m.indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
  };
  // Brightest just in front of the bumper, fading out ten metres on.
  quad(-half, half, front + 0.2f, front + 4.0f, 0.34f, 0.22f);
  quad(-half - 0.4f, half + 0.4f, front + 4.0f, front + 11.0f, 0.22f, 0.0f);
  m.recalculateBounds();
  return cb::share(std::move(m));
}

cb::Bounds bodyBounds(cb::SceneObject& bus) {
  cb::Bounds b;
  const glm::mat4 toBus = glm::inverse(bus.localToWorld());
  for (cb::MeshRenderer* r : bus.getAllInChildren<cb::MeshRenderer>(true))
    if (r->mesh) b.encapsulate(r->mesh->bounds.transformed(toBus * r->object().localToWorld()));
  return b;
}

}  // namespace

void buildWeather(cb::Scene& scene, cb::SceneObject& camera, cb::SceneObject& bus) {
  cb::SceneObject& weather = scene.create("Weather");
  auto* look = weather.add<WeatherHandler>();
  auto day = cb::makeMaterial(glm::vec4(cb::RenderSettings::sunny().skyTopColor, 1), "Day Sky");
  auto night = cb::makeMaterial(glm::vec4(cb::RenderSettings::night().skyTopColor, 1), "Night Sky");
  look->skyBoxes = {day, night};
  look->dayColor = glm::vec4(cb::RenderSettings::sunny().ambientColor, 1);
  // Dark enough to read as night, light enough that the road and the kerbs still show.
  look->nightColor = {0.20f, 0.22f, 0.32f, 1};
  auto* rain = weather.add<rainParticleHandler>();
  rain->highEndParticle = &makeRain(scene, weather, "Rain High", cb::ParticleQuality::High, camera);
  rain->lowEndParticle = &makeRain(scene, weather, "Rain Low", cb::ParticleQuality::Low, camera);

  cb::SceneObject& beams = scene.create("Headlights", &bus);
  static const cb::MaterialPtr glow = [] {
    auto m = cb::makeMaterial({1, 1, 1, 1}, "bus headlight glow");
    m->unlit = true;
    m->transparent = true;
    return m;
  }();
  beams.add<cb::MeshRenderer>(headlightGlow(bodyBounds(bus)), glow);
  beams.setActive(false);
  bus.add<carLightsControlWithWeather>()->lights = {&beams};
}

}  // namespace game
