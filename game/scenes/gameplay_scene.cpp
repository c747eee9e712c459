#include "game/scenes/gameplay_scene.hpp"

#include <memory>
#include <string>

#include "engine/audio/audio.hpp"
#include "engine/core/core.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/render_settings.hpp"
#include "engine/store/settings_store.hpp"
#include "game/level/task_controller.hpp"
#include "game/menu/back_key.hpp"
#include "game/play/camera_height_distance_set.hpp"
#include "game/play/dashboard_gauges.hpp"
#include "game/play/game_play_controller.hpp"
#include "game/play/level_music.hpp"
#include "game/scenes/buses/bus_builder.hpp"
#include "game/scenes/buses/bus_liveries.hpp"
#include "game/scenes/buses/bus_seats.hpp"
#include "game/scenes/city/city_builder.hpp"
#include "game/scenes/city/city_street.hpp"
#include "game/scenes/city/city_traffic.hpp"
#include "game/scenes/city/city_world.hpp"
#include "game/scenes/city_plan.hpp"
#include "game/scenes/city_scenery.hpp"
#include "game/scenes/hud/hud.hpp"
#include "game/scenes/rider/rider_builder.hpp"
#include "game/scenes/route_guidance.hpp"
#include "game/scenes/stops_setup.hpp"
#include "game/scenes/trip_levels.hpp"
#include "game/scenes/trips/trip_passengers_setup.hpp"
#include "game/scenes/wire_button.hpp"
#include "game/state/game_manager.hpp"
#include "game/state/settings_keys.hpp"
#include "game/state/sound_names.hpp"
#include "game/trips/trip_front_end.hpp"
#include "packages/ads/ad_keep_out.hpp"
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

cb::AudioClipPtr clip(std::string_view name) {
  auto* audio = cb::AudioSystem::current();
  return audio ? audio->bank().clip(name) : nullptr;
}

GamePlayController& addGamePlayController(cb::Scene& s, const HudObjects& hud,
                                          cb::VehicleController& bus, cb::ChaseCamera& chase,
                                          cb::VehicleControls* controls) {
  auto& o = s.create("GamePlayController");
  auto* c = o.add<GamePlayController>();
  o.add<LevelMusic>();
  c->playerControls = hud.playerControls;
  c->chaseCamera = &chase;
  c->bigMapCamera = hud.bigMapCamera;
  c->souns = hud.souns;
  c->pausePnl = hud.pausePnl;
  c->losePnl = hud.losePnl;
  c->loadingPnl = hud.loadingPnl;
  c->fadeImage = hud.fadeImage;
  c->fuelPnl = hud.fuelPnl;
  c->fuelReFillStationBtn = hud.fuelReFillStationBtn;
  if (auto* tween = hud.animationOfFuelBtn.get()) c->animationOfFuelBtn = &tween->object();
  c->fuelPnlCoinTxt = hud.fuelPnlCoinTxt;
  c->mainCanvasButtons = hud.mainCanvasButtons;
  c->miniMap = hud.miniMap;
  c->bigMap = hud.bigMap;
  c->objectiveFullPanel = hud.objectiveFullPanel;
  c->mainCoinTxt = hud.mainCoinTxt;
  c->currentPlayer = &bus.object();
  c->currentV3 = &bus;
  c->messageSystem = hud.messageSystem;
  c->vehicleButtons = controls;
  c->aa = o.add<cb::AudioSource>();
  c->cashriigter = clip(sounds::kCash);
  c->dooropen = clip(sounds::kDoorOpen);
  c->doorclose = clip(sounds::kDoorClose);
  c->stopingsoioun = clip(sounds::kStop);

  wire(hud.pauseBtn, c, "pauseBtnClick");
  wire(hud.resumeBtn, c, "resumeBtnClick");
  wire(hud.restartBtn, c, "restartGameBtnClick");
  wire(hud.nextLevelBtn, c, "NextLevelBtnClick");
  wire(hud.taskCompleteNextLevelBtn, c, "NextLevelBtnClick");
  wire(hud.homeBtn, c, "gotoHomeBtnClick");
  wire(hud.soundBtn, c, "gamesoudonoff");
  wire(hud.bigMapBtn, c, "openBigMap");
  wire(hud.bigMapCloseBtn, c, "closeBigMap");
  wire(hud.respawnBtn, c, "respawnBtnAction");
  // The three scheme buttons: steering wheel, tilt, arrow buttons.
  wire(hud.controlWheelBtn, c, "ControllsChangeButtonAction", 0);
  wire(hud.controlTiltBtn, c, "ControllsChangeButtonAction", 1);
  wire(hud.controlArrowsBtn, c, "ControllsChangeButtonAction", 2);
  wire(hud.loseRestartBtn, c, "restartGameBtnClick");
  wire(hud.loseHomeBtn, c, "gotoHomeBtnClick");
  wire(hud.fuelBtn, c, "openFuelPanel");
  wire(hud.fuelCoinsBtn, c, "fillSomeFuelInTank");
  wire(hud.fuelVideoBtn, c, "fillSomeFuelWatchVideo");
  wire(hud.fuelCoinsVideoBtn, c, "WatchVideoreward");
  wire(hud.fuelCloseBtn, c, "closeFuelPanel");
  wire(hud.fuelReFillStationButton, c, "fuelFillStationBtnAciton");
  return *c;
}

// Where the bus starts: the stored level's trip start (the level puts it there again when it
// loads, but the task measures its stops from the bus before that).
// What the banners leave free in play: every button of the HUD, every panel's card (its title and
// result too), the driving controls and the big map's bus marker.
void leaveRoomForAds(const HudObjects& hud) {
  if (auto* canvas = hud.canvas.get()) {
    cb::keepFreeOfAds(*canvas, cb::AdKeepOut::Cover::Buttons);
    for (auto* panel : canvas->children())
      if (auto* card = panel->find("Card")) cb::keepFreeOfAds(*card);
  }
  for (auto* area : {hud.steeringArea.get(), hud.pedalArea.get()})
    if (area) cb::keepFreeOfAds(*area);
  if (auto* map = hud.bigMap.get())
    if (auto* marker = map->find("Marker")) cb::keepFreeOfAds(*marker);
}

KerbPlace busStart(const CityPlan& plan) {
  int level = 0;
  if (auto* store = cb::SettingsStore::current()) level = store->getInt(keys::SelectedLevel, 0);
  if (level >= 0 && level < static_cast<int>(plan.tripLevels.size()))
    return plan.tripLevels[static_cast<std::size_t>(level)].spawn;
  return plan.respawnPoints.front();
}

// What the stages build and hand on to the later ones.
struct GamePlayParts {
  CityPlan plan;
  CityObjects city;
  cb::TrafficManager* traffic = nullptr;
  BusObjects bus;
  cb::SceneObject* camera = nullptr;
  cb::ChaseCamera* chase = nullptr;
  HudObjects hud;
  GamePlayController* controller = nullptr;
  RouteGuidanceObjects guidance;
};

void buildCityStage(cb::Scene& s, GamePlayParts& p) {
  cb::RenderSettings::current() = cb::RenderSettings::sunny();
  p.plan = makeCityPlan(cb::Random::get().currentSeed());
  const std::size_t firstCityRoot = s.roots().size();
  buildCity(s, p.plan, p.city);
  // The maps show the still parts of the city from a picture drawn once.
  putCitySceneryInMapPlan(s, firstCityRoot, p.city);
}

void buildTrafficStage(cb::Scene& s, GamePlayParts& p) {
  cb::TrafficGrid grid = cityTrafficGrid(p.plan);
  cb::TrafficNetworkPtr network = cb::buildGridNetwork(grid);
  runSignals(p.city, grid, *network);
  auto& traffic = s.create("Traffic");
  p.traffic = traffic.add<cb::TrafficManager>();
  p.traffic->lowEnd = GameManager::Instance()->isLowEndDevice();
  p.traffic->setNetwork(network);
}

void buildBusStage(cb::Scene& s, GamePlayParts& p) {
  // The selected mode's bus (or, from the rider trips' screens, the bus chosen there) starts at
  // the level's start, facing along its lane, in the paint the garage last gave it (its livery
  // material is the garage model's).
  const KerbPlace start = busStart(p.plan);
  const int mode = TripFrontEnd::active && CarSelection::ID >= 0 && CarSelection::ID < kBusModeCount
                       ? CarSelection::ID
                       : GameManager::Instance()->currentSelectedBus;
  p.bus = buildBus(s, mode, busLiveryMaterial(mode), {start.position.x, 0.05f, start.position.y},
                   start.heading);
  cb::VehicleController& bus = *p.bus.vehicle.get();
  bus.object().name = "Bus";
  bus.makeActivePlayer();

  auto& cam = s.create("Main Camera");
  cam.tag = "MainCamera";
  cam.setPosition(bus.object().position() + glm::vec3(0, 6, -16));
  cam.add<cb::Camera>()->farClipPlane = 700;
  p.camera = &cam;
  p.chase = cam.add<cb::ChaseCamera>();
  p.chase->target = &bus.object();
  // Each bus has its own framing.
  auto* framing = bus.object().add<CameraHeightDistanceSet>();
  framing->Distance = p.bus.framing.distance;
  framing->Height = p.bus.framing.height;
  // Rain round the camera, the sky for the selected weather, the bus's lamps at night.
  buildWeather(s, cam, bus.object());
}

void buildHudStage(cb::Scene& s, GamePlayParts& p) {
  cb::VehicleController& bus = *p.bus.vehicle.get();
  HudOptions hudOptions;
  hudOptions.mapTarget = &bus.object();
  p.hud = buildHud(s, hudOptions);
  const HudObjects& hud = p.hud;
  leaveRoomForAds(hud);
  cb::VehicleControls* controls = nullptr;
  if (cb::SceneObject* area = hud.playerControls.get())
    controls = &cb::buildVehicleControls(*area, &bus);
  if (cb::SceneObject* canvas = hud.canvas.get()) {
    auto* gauges = canvas->add<DashboardGauges>();
    gauges->speedTxt = hud.speedTxt;
    gauges->fuelBar = hud.fuelBar;
    gauges->vehicle = &bus;
  }
  GamePlayController& controller = addGamePlayController(s, hud, bus, *p.chase, controls);
  p.controller = &controller;
  addPauseBackKey(controller.object(), controller, controller.pausePnl.get(),
                  controller.loadingPnl.get());
  controller.busSeatHandler = addBusSeatHandler(p.bus);
}

void buildRoadStage(cb::Scene& s, GamePlayParts& p) {
  // Tolls, barriers and traffic fines on the city's road.
  placeRoadFeatures(p.city, p.traffic, p.controller);
  // The route line to the next stop, the trip's arrows and the arrow-path camera.
  p.guidance = buildRouteGuidance(s, p.controller, p.camera->get<cb::Camera>());
}

void buildRidersStage(cb::Scene& s, GamePlayParts& p) {
  // The bus stops with their bays and the stop task, then the level's rider trip.
  StopsObjects stops = setUpStops(s, p.city, p.hud, p.controller);
  p.controller->taskController = stops.taskController.get();
  // The rider the levels copy: a hidden template standing apart.
  cb::SceneObject& rider =
      buildRider(s, static_cast<std::uint32_t>(cb::Random::get().currentSeed() * 7919u + 17u));
  rider.name = "RiderTemplate";
  rider.setActive(false);
  cb::VehicleController& bus = *p.bus.vehicle.get();
  buildTripLevels(s, p.city, p.hud, bus.object(), &rider);
  // Passengers waiting along the pavements, away from the level's trip and its stops.
  trips::placeTripPassengers(
      s, p.plan, p.guidance.smoothFlow.get(), bus,
      static_cast<std::uint32_t>(cb::Random::get().currentSeed() * 104729u + 3u));
}

}  // namespace

cb::StagedScene stageGamePlay(cb::Scene& s) {
  auto p = std::make_shared<GamePlayParts>();
  auto stage = [&s, p](std::string name, double weight, void (*build)(cb::Scene&, GamePlayParts&)) {
    return cb::SceneStage{std::move(name), weight, [&s, p, build] { build(s, *p); }};
  };
  // Weights are the stages' measured milliseconds, roughly. The navigation meshes come after them
  // as stages of their own, weighed once the city is there: some 250 ms to build the first time,
  // a few read back from the cache after, the usual case the expectation is set for. The wake
  // (awake and onEnable of everything) takes some 15 ms.
  cb::StagedScene staged;
  staged.stages = {stage("City", 75, buildCityStage), stage("Traffic", 2, buildTrafficStage),
                   stage("Bus", 1, buildBusStage),    stage("HUD", 65, buildHudStage),
                   stage("Road", 1, buildRoadStage),  stage("Riders", 5, buildRidersStage)};
  staged.setUpWeight = 5;
  staged.wakeWeight = 15;
  return staged;
}

void buildGamePlay(cb::Scene& s) {
  for (const cb::SceneStage& stage : stageGamePlay(s).stages) stage.run();
}

}  // namespace game
