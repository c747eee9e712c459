#include "game/scenes/gameplay_scene.hpp"

#include "engine/core/core.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/render_settings.hpp"
#include "game/play/dashboard_gauges.hpp"
#include "game/scenes/city/city_builder.hpp"
#include "game/scenes/city/city_traffic.hpp"
#include "game/scenes/city_plan.hpp"
#include "game/scenes/hud/hud.hpp"
#include "game/state/game_manager.hpp"
#include "packages/traffic/traffic.hpp"
#include "packages/vehicle/vehicle.hpp"

namespace game {

namespace {

// The city's own lights run as signal groups that the traffic cars obey.
void runSignals(const CityObjects& city, const cb::TrafficGrid& grid, cb::TrafficNetwork& net) {
  for (const CitySignalObjects& sig : city.signals) {
    cb::SceneObject* root = sig.root.get();
    if (!root) continue;
    for (std::size_t a = 0; a < sig.approaches.size(); ++a)
      if (cb::SceneObject* light = sig.approaches[a].light.get())
        light->add<cb::TrafficLight>()->approach = static_cast<cb::Approach>(a);
    auto* group = root->add<cb::SignalGroup>();
    // Neighbouring crossings change a few seconds apart, so the city does not switch at once.
    group->offset = 4.0f * static_cast<float>(sig.column + sig.row);
    net.setSignal(cb::gridNode(grid, sig.column, sig.row), group);
  }
}

}  // namespace

void buildGamePlay(cb::Scene& s) {
  cb::RenderSettings::current() = cb::RenderSettings::sunny();
  CityPlan plan = makeCityPlan(cb::Random::get().currentSeed());
  CityObjects city;
  buildCity(s, plan, city);

  cb::TrafficGrid grid = cityTrafficGrid(plan);
  cb::TrafficNetworkPtr network = cb::buildGridNetwork(grid);
  runSignals(city, grid, *network);
  auto& traffic = s.create("Traffic");
  auto* manager = traffic.add<cb::TrafficManager>();
  manager->lowEnd = GameManager::Instance()->isLowEndDevice();
  manager->setNetwork(network);

  // The bus starts at the first respawn point, facing along its lane.
  const KerbPlace& start = plan.respawnPoints.front();
  cb::VehicleController& bus =
      cb::makeTestBus(s, {start.position.x, 0.05f, start.position.y}, start.heading);
  bus.object().name = "Bus";
  bus.makeActivePlayer();

  auto& cam = s.create("Main Camera");
  cam.tag = "MainCamera";
  cam.setPosition(bus.object().position() + glm::vec3(0, 6, -16));
  cam.add<cb::Camera>()->farClipPlane = 700;
  cam.add<cb::ChaseCamera>()->target = &bus.object();

  HudOptions hudOptions;
  hudOptions.mapTarget = &bus.object();
  HudObjects hud = buildHud(s, hudOptions);
  if (cb::SceneObject* controls = hud.playerControls.get()) cb::buildVehicleControls(*controls, &bus);
  if (cb::SceneObject* canvas = hud.canvas.get()) {
    auto* gauges = canvas->add<DashboardGauges>();
    gauges->speedTxt = hud.speedTxt;
    gauges->fuelBar = hud.fuelBar;
    gauges->vehicle = &bus;
  }
}

}  // namespace game
