/*
 * Builds the bus selection screen: a fogged garage with a turntable, a chooser bar with the bus's
 * name, and a garage card with the cash balance. buildCarSelection puts everything under one root
 * object that also carries CarSelection, garagermanager and CarCaption. The helpers fill in the
 * fields of those components (stand point, models, labels) and wire the buttons to them by handler
 * name, so the components have to be added before the stage and the canvas parts are built.
 */
#include "engine/render/camera.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/mesh_shapes.hpp"
#include "engine/render/render_settings.hpp"
#include "game/scenes/buses/bus_builder.hpp"
#include "game/scenes/buses/bus_liveries.hpp"
#include "game/scenes/menu/menu_parts.hpp"
#include "game/scenes/trips/trip_screen_parts.hpp"
#include "game/scenes/trips/trip_screens.hpp"
#include "game/scenes/wire_button.hpp"
#include "game/trips/car_selection.hpp"
#include "game/trips/garagermanager.hpp"
#include "game/ui/rotate_bike_menu.hpp"

namespace game::trips {

namespace {

// A garage at dusk: a warm key light over a deep blue fill, the far wall lost in the fog.
cb::RenderSettings garageLight() {
  // Starts from the sunny preset, so a setting not named below keeps its daytime value. The fog
  // range depends on the camera placed in buildCarSelection: the turntable's centre is about 26.5
  // units from it, just short of fogStart at 28, while the wall, 46 units ahead in z, gets (46 -
  // 28) / (66 - 28), nearly half the fog.
  cb::RenderSettings r = cb::RenderSettings::sunny();
  r.sunDirection = glm::normalize(glm::vec3(-0.4f, -0.8f, 0.45f));
  r.sunColor = {0.66f, 0.60f, 0.52f};
  r.ambientColor = {0.42f, 0.48f, 0.62f};
  r.fogMode = cb::FogMode::Linear;
  r.fogColor = {0.09f, 0.16f, 0.28f};
  r.fogStart = 28;
  r.fogEnd = 66;
  r.skyTopColor = {0.05f, 0.10f, 0.20f};
  r.skyHorizonColor = {0.14f, 0.26f, 0.42f};
  return r;
}

// The colour sits in the mesh and the material is plain white, so the tint given to makeBox or
// makeCylinder is what shows. `at` is relative to the parent.
void slab(cb::Scene& s, cb::SceneObject& parent, const char* name, cb::Mesh mesh, glm::vec3 at) {
  auto& o = s.create(name, &parent);
  o.setLocalPosition(at);
  o.add<cb::MeshRenderer>(cb::share(std::move(mesh)), cb::makeMaterial(glm::vec4(1)));
}

// The floor, the turntable and its point, where the shown car stands and turns.
cb::SceneObject& buildStage(cb::Scene& s, cb::SceneObject& root) {
  auto& stage = s.create("Stage", &root);
  // Pieces are placed by their centre: the floor is 0.1 thick and centred at -0.05, so its top
  // lies at height 0, where the wall (14 high, centred at 7) also begins.
  slab(s, stage, "Floor", cb::makeCylinder(40, 0.1f, 48, {0.20f, 0.24f, 0.32f, 1}), {0, -0.05f, 0});
  slab(s, stage, "Wall", cb::makeBox({90, 14, 0.4f}, {0.13f, 0.18f, 0.28f, 1}), {0, 7, 22});
  // The wall's near face is at z 22 - 0.2 = 21.8 and the strip spans 21.65 to 21.75, so it stays
  // just in front of the wall instead of being buried in it.
  slab(s, stage, "LightStrip", cb::makeBox({90, 0.3f, 0.1f}, {0.35f, 0.75f, 1.0f, 1}),
       {0, 5.5f, 21.7f});
  auto& table = s.create("Turntable", &stage);
  auto* turn = table.add<rotateBikeMenu>();
  turn->yy = true;
  turn->forword = true;
  turn->speed = 18;
  slab(s, table, "Disc", cb::makeCylinder(8.2f, 0.2f, 48, {0.32f, 0.36f, 0.44f, 1}), {0, 0.1f, 0});
  slab(s, table, "Rim", cb::makeCylinder(8.4f, 0.12f, 48, style::kAccent), {0, 0.02f, 0});
  // A child of the turntable, so whatever stands here turns with it. The height of 0.2 is the top
  // of the disc (0.2 thick, centred at 0.1); a thicker disc needs a higher point.
  auto& point = s.create("Point", &table);
  point.setLocalPosition({0, 0.2f, 0});
  point.setLocalEulerAngles({0, 210, 0});  // the shown car turns its front to the camera first
  return point;
}

void buildGaragePanel(cb::Scene& s, cb::SceneObject& canvas, garagermanager& g) {
  cb::SceneObject& card = menu::card(s, canvas, "GaragePanel",
                                     Box::at({1, 0.5f}, {-style::kMargin - 190, -20}, {380, 420}));
  hud::label(s, card, "Title", "Garage", {36, style::kInk, true},
             Box::at(kTop, {0, -36}, {320, 48}));
  g.cashtext = &menu::balanceChip(s, card, "CashRow", "CashText", menu::Balance::Cash,
                                  Box::at(kTop, {0, -100}, {300, 64}), true);
  hud::label(s, card, "Text", "Any bus drives every trip.", {22, menu::kSubtleInk, false},
             Box::at(kTop, {0, -172}, {320, 36}));
  // The icon goes in by address because it is optional: BackBtn simply leaves it out. The pointer
  // is good only until this function returns.
  const Icon check = Icon::Check;
  wire(&hud::pillButton(s, card, "SelectCarBtn", "DRIVE THIS BUS",
                        Box::at(kBottom, {0, 110}, {320, 72}), PillKind::Primary, &check),
       &g, "selectcar");
  wire(&hud::pillButton(s, card, "BackBtn", "MAIN MENU", Box::at(kBottom, {0, 30}, {320, 64}),
                        PillKind::Secondary),
       &g, "backbutton");
}

// The bar and the name plate are shifted 190 to the left, half the garage panel's width of 380, to
// sit in the space beside that panel; the screen title uses the same shift. A change to the
// panel's width should be carried into all three.
void buildChooser(cb::Scene& s, cb::SceneObject& canvas, CarSelection& c, CarCaption& caption) {
  auto& bar = hud::element(s, canvas, "Chooser", Box::at(kBottom, {-190, 70}, {620, 96}));
  const glm::vec2 round{style::kRoundButton, style::kRoundButton};
  wire(&menu::roundMenuButton(s, bar, "PrevBtn", MenuIcon::Back, Box::at({0, 0.5f}, {36, 0}, round),
                              style::kChip),
       &c, "PrevCar");
  wire(&hud::roundButton(s, bar, "NextBtn", Icon::Next, Box::at({1, 0.5f}, {-36, 0}, round),
                         style::kChip),
       &c, "NextCar");
  wire(&hud::pillButton(s, bar, "SelectBtn", "SELECT", Box::at(kMiddle, {0, 0}, {300, 84}),
                        PillKind::Primary),
       &c, "SelectButton");
  auto& name = hud::element(s, canvas, "CarName", Box::at(kBottom, {-190, 178}, {360, 56}));
  hud::chip(name, style::kChipSoft, 28);
  // The label opens with the first bus's title, which matches the first entry pushed into vehicles
  // and names.
  caption.label =
      &hud::label(s, name, "Text", menu::kBusTitles[0], {30, style::kWhite, true}, Box::fill());
}

}  // namespace

void buildCarSelection(cb::Scene& s) {
  cb::RenderSettings::current() = garageLight();
  auto& root = s.create("CarSelection");
  auto* c = root.add<CarSelection>();
  auto* g = root.add<garagermanager>();
  auto* caption = root.add<CarCaption>();

  auto& cam = s.create("Main Camera", &root);
  cam.tag = "MainCamera";
  cam.setPosition({9.0f, 7.0f, -24.0f});
  // Aims at x 5 although the turntable stands at x 0, which moves the bus left of the screen's
  // centre and away from the garage panel on the right.
  cam.lookAt({5.0f, 1.8f, 0});
  auto* camera = cam.add<cb::Camera>();
  camera->fieldOfView = 42;
  camera->farClipPlane = 200;
  c->point = &buildStage(s, root);

  // The three buses in their garage paint; only the copy on the point shows.
  auto& models = s.create("Vehicles", &root);
  // Models and titles are pushed in the same pass, so one index fits both lists. kBusTitles needs
  // an entry for each of the kBusModeCount buses.
  for (int bus = 0; bus < kBusModeCount; ++bus) {
    cb::SceneObject& model = buildBusModel(s, &models, bus, busLiveryMaterial(bus));
    model.setActive(false);
    c->vehicles.push_back(&model);
    caption->names.emplace_back(menu::kBusTitles[bus]);
  }

  cb::SceneObject& canvas = screenCanvas(s, &root);
  hud::label(s, canvas, "Title", "Choose your bus", {48, style::kWhite, true},
             Box::at(kTop, {-190, -50}, {700, 64}));
  wire(&menu::roundMenuButton(
           s, canvas, "ExitBtn", MenuIcon::Back,
           Box::at(kTopLeft, {style::kMargin + 36, -style::kMargin - 36}, {72, 72}), style::kChip),
       c, "ExitButton");
  buildChooser(s, canvas, *c, *caption);
  buildGaragePanel(s, canvas, *g);
}

}  // namespace game::trips
