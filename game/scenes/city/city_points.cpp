// Places the gameplay code looks for: respawn points in the lanes, pedestrian spawners on the
// pavements (city_walkers.cpp); and the outskirts round the ring road.

#include "game/scenes/city/city_parts.hpp"
#include "game/scenes/city/city_props.hpp"
#include "game/scenes/city/city_street.hpp"
#include "game/scenes/city/city_style.hpp"

namespace game::city {

void buildPoints(Kit& kit, CityObjects& out) {
  cb::SceneObject& respawns = makeObject(kit.scene, "Respawn Points");
  for (const KerbPlace& p : kit.plan.respawnPoints) {
    cb::SceneObject& o = makeZone(kit.scene, "RespawnPoint", &respawns,
                                  {p.position.x, 0, p.position.y}, p.heading, {2, 1, 2});
    o.tag = "RespawnPoints";
    out.respawnPoints.push_back(&o);
  }
  buildPedestrianAreas(kit, out);
}

void buildOutskirts(Kit& kit) {
  using namespace colors;
  cb::SceneObject& group = makeObject(kit.scene, "Outskirts");
  // The pavement along the outside of the ring road, one slab per side with its kerb stones.
  const float e = CityPlan::kHalfExtent + kHalfRoad, o = e + CityPlan::kPavementWidth;
  const Rect sides[4] = {
      {{-o, -o}, {o, -e}}, {{-o, e}, {o, o}}, {{-o, -e}, {-e, e}}, {{e, -e}, {o, e}}};
  for (int i = 0; i < 4; ++i) {
    const Rect& r = sides[i];
    cb::SceneObject& side = makeObject(kit.scene, "Outskirts " + std::to_string(i), &group);
    MeshBuilder b;
    glm::vec2 c = r.centre(), s = r.size();
    b.box({c.x, kPavementHeight / 2, c.y}, {s.x, kPavementHeight, s.y}, kKerb, kPavement);
    addSolid(side, {c.x, kPavementHeight / 2, c.y}, {s.x, kPavementHeight, s.y});
    navRect(*addNav(side, false, true), r, kPavementHeight);
    const float y = kPavementHeight + 0.004f, k = 0.3f;
    if (i == 0) b.floor(-e, -e - k, e, -e, y, kKerbTop);
    if (i == 1) b.floor(-e, e, e, e + k, y, kKerbTop);
    if (i == 2) b.floor(-e - k, -e, -e, e, y, kKerbTop);
    if (i == 3) b.floor(e, -e, e + k, e, y, kKerbTop);
    // A belt of trees beyond, thinning out with distance.
    LayeredBake belt;
    for (int t = 0; t < 90; ++t) {
      float along = kit.uniform(-o - 40, o + 40), out = kit.uniform(8, 70);
      if (kit.uniform(0, 70) < out * 0.6f) continue;
      glm::vec2 p = i == 0   ? glm::vec2(along, -o - out)
                    : i == 1 ? glm::vec2(along, o + out)
                    : i == 2 ? glm::vec2(-o - out, along)
                             : glm::vec2(o + out, along);
      makeTree(kit, belt, {p.x, 0, p.y}, kit.uniform(1.1f, 1.8f));
    }
    bake(side, b, kit.materials.solid, "Outskirts");
    bake(side, belt, kit.materials.solid, "Outskirts");
  }
}

}  // namespace game::city
