/*
 * Sets a small street scene, builds the whole HUD over it and opens the one panel asked for. The
 * street comes first because the HUD options need its bus as the map's target, and buildHud comes
 * before the sample figures because they are written through the pointers it returns. The final
 * switch only changes which objects are active, since the panels it opens are built in advance and
 * kept hidden.
 */
#include "game/scenes/hud/hud_preview.hpp"

#include "engine/core/scene_object.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/mesh_shapes.hpp"
#include "engine/render/render_settings.hpp"
#include "packages/minimap/map_layer.hpp"

namespace game {

namespace {

cb::SceneObject& slab(cb::Scene& s, cb::SceneObject& parent, std::string name, glm::vec3 at,
                      glm::vec3 size, glm::vec4 colour) {
  // The name is copied here, not moved, because the material below uses it again.
  auto& o = s.create(name, &parent);
  o.setPosition(at);
  o.add<cb::MeshRenderer>(std::make_shared<cb::Mesh>(cb::makeBox(size)),
                          cb::makeMaterial(colour, name));
  return o;
}

// A crossroads with a few blocks and a bus, so the view and the minimap have something to show.
cb::SceneObject& street(cb::Scene& s) {
  auto& root = s.create("Street");
  auto& ground = s.create("Ground", &root);
  ground.add<cb::MeshRenderer>(std::make_shared<cb::Mesh>(cb::makePlane({400, 400})),
                               cb::makeMaterial({0.40f, 0.64f, 0.36f, 1}, "grass"));
  const glm::vec4 asphalt{0.22f, 0.23f, 0.25f, 1}, kerb{0.74f, 0.75f, 0.77f, 1};
  // The roads cross, so their tops differ by 2 mm (0.020 and 0.022): at one height they would
  // flicker where they overlap. The dashes reach 0.04 and show over both.
  slab(s, root, "RoadNS", {0, 0.01f, 0}, {12, 0.02f, 400}, asphalt);
  slab(s, root, "RoadEW", {0, 0.012f, 40}, {400, 0.02f, 12}, asphalt);
  for (int i = -20; i < 20; ++i)
    slab(s, root, "Dash", {0, 0.03f, i * 10.0f}, {0.25f, 0.02f, 4}, {1, 1, 1, 1});
  slab(s, root, "WalkW", {-8, 0.1f, 0}, {4, 0.2f, 400}, kerb);
  slab(s, root, "WalkE", {8, 0.1f, 0}, {4, 0.2f, 400}, kerb);
  const glm::vec4 palette[] = {{0.72f, 0.33f, 0.25f, 1},
                               {0.86f, 0.74f, 0.52f, 1},
                               {0.22f, 0.58f, 0.60f, 1},
                               {0.93f, 0.89f, 0.78f, 1}};
  for (int i = 0; i < 8; ++i) {
    // The remainder runs 0, 2, 4, 1, 3 and repeats, so heights go 8, 16, 24, 12, 20, 8 and so on,
    // and neighbours differ. Each centre is at half the box's height (h * 0.6 for h * 1.2), which
    // stands the block on the ground.
    float z = 10 + i * 22.0f, h = 8 + static_cast<float>((i * 7) % 5) * 4;
    slab(s, root, "BlockW", {-20, h / 2, z}, {14, h, 16}, palette[i % 4]);
    slab(s, root, "BlockE", {20, h * 0.6f, z + 8}, {14, h * 1.2f, 16}, palette[(i + 2) % 4]);
  }
  auto& bus = slab(s, root, "Bus", {-3, 1.6f, 12}, {2.5f, 3.0f, 12}, {0.95f, 0.75f, 0.10f, 1});
  // The maps show the street from their plan and the bus live, as in the city.
  cb::putInMapPlan(root);
  // The bus is a child of the root, so it has to be taken out after the root is put in.
  cb::takeOutOfMapPlan(bus);
  return bus;
}

}  // namespace

HudObjects buildHudPreview(cb::Scene& s, HudPreview show) {
  cb::RenderSettings::current() = cb::RenderSettings::sunny();
  cb::SceneObject& bus = street(s);
  auto& cam = s.create("Camera");
  cam.tag = "MainCamera";
  cam.setPosition({-3, 6, -10});
  cam.lookAt({-3, 3, 30});
  cam.add<cb::Camera>();

  HudOptions options;
  options.mapTarget = &bus;
  options.cityMin = {-120, -60};
  options.cityMax = {120, 200};
  HudObjects h = buildHud(s, options);

  h.mainCoinTxt->setText("1250");
  h.speedTxt->setText("48");
  h.fuelBar->fillAmount = 0.62f;
  h.objectiveLineTxt->setText("Pick up the rider at the Maple Street stop");
  h.timerText->setText("02:30");
  h.timerPnl->setActive(true);
  h.objectivetext->setText("3");
  h.noOFPassenger->setText("6");
  h.totalTimeTxt->setText("150 S");
  h.pickUpPlaces->setText("Harbour Road, Elm Street");
  h.dropPlaces->setText("City Hall, Station Square");
  h.objectiveDescriptionTxt->setText("Maple Street to Oak Lane");
  h.taskStopTxt->setText("Harbour Road");
  h.taskStopChip->setActive(true);
  h.taskCompleteResultTxt->setText("6");
  h.taskCompleteRewardTxt->setText("+220");
  h.taskCompleteFinesTxt->setText("-20");
  // One line for each caption of the failed panel's summary, in the same order: 220 missed less 20
  // in fines gives the 200 at the end.
  h.taskCompleteValuesTxt->setText("02:30\n0\n20\n220\n200");
  h.fuelPnlCoinTxt->setText("1250");

  switch (show) {
    case HudPreview::Play:
      h.fuelReFillStationBtn->setActive(true);
      break;
    case HudPreview::Pause:
      h.pausePnl->setActive(true);
      break;
    case HudPreview::Objective:
      h.objectivePnl->setActive(true);
      break;
    case HudPreview::TaskComplete:
      h.taskCompletePnl->setActive(true);
      break;
    case HudPreview::TaskFailed:
      h.taskfailPnl->setActive(true);
      break;
    case HudPreview::Lose:
      h.losePnl->setActive(true);
      break;
    case HudPreview::Fuel:
      h.fuelPnl->setActive(true);
      break;
    case HudPreview::Loading:
      // Switching the panel on runs the bar's onEnable, so it starts from 0.04 and, with no scene
      // loading, moves by the clock to 0.4 in a second.
      h.loadingPnl->setActive(true);
      break;
    case HudPreview::BigMap:
      h.mainCanvasButtons->setActive(false);
      h.miniMap->setActive(false);
      h.objectiveFullPanel->setActive(false);
      h.bigMap->setActive(true);
      // buildBigMap makes this camera only when options.mapCameras is on. The options above leave
      // that at its default, so this case depends on the default being true.
      h.bigMapCamera->setActive(true);
      break;
  }
  return h;
}

}  // namespace game
