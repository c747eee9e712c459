// The pedestrian areas: a stretch of pavement beside a road or a corner of a plaza, each with a
// SpawnPedestrian and a hidden walker template of its own (so that crowds differ in face and
// build; the spawner tints every jacket).

#include <cmath>

#include "engine/physics/box_collider.hpp"
#include "game/scenes/city/city_kit.hpp"
#include "game/scenes/city/city_street.hpp"
#include "game/scenes/city/city_style.hpp"
#include "game/scenes/rider/walker_builder.hpp"
#include "game/street/spawn_pedestrian.hpp"

namespace game::city {

namespace {

// The ground an area stands for; the spawner draws its points in twice the area's box, so the
// box is half of it. A pavement is 4 m wide: the walkers keep 0.2 m off the kerb and the wall.
constexpr float kPavementStretch = 60.0f;
constexpr float kPavementWalk = CityPlan::kPavementWidth - 0.4f;
// A plaza corner: clear of the fountain (10 m square at the centre) and of the plaza's edge.
constexpr float kPlazaCorner = 22.0f;
// Walkers per area: a lively square and busy pavements, not a rally.
constexpr int kPlazaWalkers = 45;
constexpr int kPavementWalkers = 30;

bool onPlaza(const CityPlan& plan, glm::vec2 p) {
  for (const CityBlock& b : plan.blocks)
    if (b.use == CityBlockUse::Plaza && std::abs(p.x - b.centre.x) < b.size.x / 2 &&
        std::abs(p.y - b.centre.y) < b.size.y / 2)
      return true;
  return false;
}

// Along x when the place lies beside an east-west road (its z near a road's centre line).
bool besideEastWestRoad(glm::vec2 p) {
  auto offRoad = [](float v) {
    const float k = std::round((v + CityPlan::kHalfExtent) / CityPlan::kPitch);
    return std::abs(v - (-CityPlan::kHalfExtent + k * CityPlan::kPitch));
  };
  return offRoad(p.y) < offRoad(p.x);
}

}  // namespace

void buildPedestrianAreas(Kit& kit, CityObjects& out) {
  cb::SceneObject& group = makeObject(kit.scene, "Pedestrian Spawners");
  cb::SceneObject& templates = makeObject(kit.scene, "Walker Templates");
  templates.setActive(false);
  std::uint32_t seed = 101;
  for (glm::vec2 p : kit.plan.pedestrianSpawners) {
    glm::vec3 ground;
    const bool plaza = onPlaza(kit.plan, p);
    if (plaza) ground = {kPlazaCorner, 0, kPlazaCorner};
    else if (besideEastWestRoad(p)) ground = {kPavementStretch, 0, kPavementWalk};
    else ground = {kPavementWalk, 0, kPavementStretch};
    // Turned over, so that the area's up faces the ground: the first probe comes down from above
    // the surface and lands on top of it, never under the slab.
    cb::SceneObject& area =
        makeObject(kit.scene, "PedestrianSpawner", &group, {p.x, kPavementHeight, p.y});
    area.setLocalEulerAngles({0, 0, 180});
    auto* box = area.add<cb::BoxCollider>();
    box->isTrigger = true;
    box->size = glm::vec3(ground.x / 2, 0.02f, ground.z / 2);
    cb::SceneObject& walker = buildWalker(kit.scene, seed += 7919);
    walker.setParent(&templates, false);
    auto* spawner = area.add<SpawnPedestrian>();
    spawner->ObjectToSpawn = &walker;
    spawner->numPoints = plaza ? kPlazaWalkers : kPavementWalkers;
    out.pedestrianSpawners.push_back(&area);
  }
}

}  // namespace game::city
