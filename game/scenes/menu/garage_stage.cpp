#include <algorithm>

#include "engine/render/mesh_renderer.hpp"
#include "engine/render/mesh_shapes.hpp"
#include "engine/store/settings_store.hpp"
#include "game/scenes/buses/bus_builder.hpp"
#include "game/scenes/buses/bus_liveries.hpp"
#include "game/scenes/menu/menu_parts.hpp"
#include "game/state/settings_keys.hpp"
#include "game/ui/rotate.hpp"
#include "game/ui/rotate_bike_menu.hpp"

namespace game::menu {

namespace {

// Prices rise with the variant; the first is free.
constexpr int kPrices[busColourCount] = {0, 300, 600, 1000, 1500};

struct Character {
  float power, strength, health;
};
// The city bus is the all-rounder, the school bus the sturdy one, the coach the strong one.
constexpr Character kCharacters[kBusModeCount] = {
    {0.55f, 0.60f, 0.65f}, {0.45f, 0.75f, 0.80f}, {0.80f, 0.65f, 0.55f}};

busesDetailsInMenu busDetails(int bus, cb::SceneObject& model) {
  busesDetailsInMenu d;
  d.model = &model;
  d.modelMaterials = busLiveryMaterials(bus);
  const Character& ch = kCharacters[bus];
  for (int k = 0; k < busColourCount; ++k) {
    busStaticsByColors v;
    v.busColors = busLivery(bus, k);
    // Each dearer paint job comes with a better tuned bus.
    const float up = 0.06f * static_cast<float>(k);
    v.powerValue = std::min(1.0f, ch.power + up);
    v.strengthValue = std::min(1.0f, ch.strength + up * 0.8f);
    v.healthValue = std::min(1.0f, ch.health + up * 0.6f);
    v.price = kPrices[k];
    d.busStatics.push_back(v);
  }
  d.textureOfModel.assign(busColourCount, nullptr);  // every variant is a tint
  return d;
}

cb::SceneObject& solid(cb::Scene& s, cb::SceneObject& parent, std::string name, cb::Mesh mesh,
                       glm::vec4 colour, glm::vec3 at) {
  auto& o = s.create(std::move(name), &parent);
  o.setLocalPosition(at);
  o.add<cb::MeshRenderer>(cb::share(std::move(mesh)), cb::makeMaterial(colour));
  return o;
}

}  // namespace

void buildGarageStage(cb::Scene& s, cb::SceneObject& root, MainMenuController& c) {
  auto& stage = s.create("GarageStage", &root);
  solid(s, stage, "Floor", cb::makeCylinder(40, 0.1f, 48, {0.22f, 0.25f, 0.31f, 1}), glm::vec4(1),
        {0, -0.05f, 0});
  // A back wall with a lit band, so the showroom has a horizon.
  solid(s, stage, "Wall", cb::makeBox({90, 14, 0.4f}, {0.16f, 0.19f, 0.26f, 1}), glm::vec4(1),
        {0, 7, 22});
  auto& strip =
      solid(s, stage, "LightStrip", cb::makeBox({90, 0.3f, 0.1f}, {1.0f, 0.72f, 0.35f, 1}),
            glm::vec4(1), {0, 5.5f, 21.7f});
  (void)strip;
  // The lamp over the turntable.
  solid(s, stage, "Lamp", cb::makeCylinder(3.2f, 0.25f, 32, {1.0f, 0.97f, 0.88f, 1}), glm::vec4(1),
        {0, 9, 0});

  // The turntable turns slowly all the time; only the shown bus stands on it.
  auto& table = s.create("Turntable", &stage);
  auto* turn = table.add<rotateBikeMenu>();
  turn->yy = true;
  turn->forword = true;
  turn->speed = 18;
  solid(s, table, "Disc", cb::makeCylinder(8.2f, 0.2f, 48, {0.34f, 0.37f, 0.44f, 1}), glm::vec4(1),
        {0, 0.1f, 0});
  solid(s, table, "Rim", cb::makeCylinder(8.4f, 0.12f, 48, {0.98f, 0.55f, 0.12f, 1}), glm::vec4(1),
        {0, 0.02f, 0});

  int shown = 0;
  if (auto* store = cb::SettingsStore::current()) shown = store->getInt(keys::SelectedBus, 0);
  for (int bus = 0; bus < kBusModeCount; ++bus) {
    cb::SceneObject& model = buildBusModel(s, &table, bus, busLiveryMaterial(bus));
    model.setLocalPosition({0, 0.2f, 0});
    model.setActive(bus == std::clamp(shown, 0, kBusModeCount - 1));
    c.busesModels.push_back(busDetails(bus, model));
  }

  // A gold coin spinning by the turntable: the paint is paid in coins.
  auto& coin = s.create("SpinningCoin", &stage);
  coin.setLocalPosition({9.5f, 4.6f, 7});
  coin.add<Rotate>();
  auto& face = solid(s, coin, "Face", cb::makeCylinder(0.9f, 0.18f, 28, {1.0f, 0.78f, 0.18f, 1}),
                     glm::vec4(1), {0, 0, 0});
  face.setLocalEulerAngles({90, 0, 0});
}

}  // namespace game::menu
