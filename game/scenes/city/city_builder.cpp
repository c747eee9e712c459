/*
 * Builds the city by running part builders in turn over one shared kit, which carries the plan,
 * its layout, the materials and a single random stream. The preview runs the same build under its
 * own light and camera.
 */
#include "game/scenes/city/city_builder.hpp"

#include "engine/render/camera.hpp"
#include "engine/render/render_settings.hpp"
#include "game/scenes/city/city_parts.hpp"

namespace game {

void buildCity(cb::Scene& scene, const CityPlan& plan, CityObjects& out) {
  // Builders append to lists such as the gates, so leftovers from an earlier build must go first.
  out = {};
  // The random stream runs on from step to step, so moving a builder can change what later ones
  // draw.
  city::Kit kit(scene, plan);
  city::buildGround(kit, out);
  city::buildRoads(kit);
  city::buildBlocks(kit, out);
  city::buildOutskirts(kit);
  city::buildSignals(kit, out);
  city::buildTollPlaza(kit, out);
  city::buildGates(kit, out);
  city::buildStations(kit, out);
  city::buildStops(kit, out);
  city::buildTripPoints(kit, out);
  city::buildPoints(kit, out);
}

void buildCityPreview(cb::Scene& scene) {
  cb::RenderSettings look = cb::RenderSettings::sunny();
  look.fogStart = 450;
  look.fogEnd = 1300;
  cb::RenderSettings::current() = look;
  CityObjects objects;
  buildCity(scene, makeCityPlan(1), objects);
  cb::SceneObject& cam = scene.create("Camera");
  cam.tag = "MainCamera";
  cam.setPosition({-235, 255, -355});
  cam.lookAt({25, 0, 45});
  auto* c = cam.add<cb::Camera>();
  c->fieldOfView = 50;
  c->nearClipPlane = 3;  // paint on the roads stays steady seen from this far
  c->farClipPlane = 2000;
}

}  // namespace game
