#pragma once
// Small pieces of scenery baked into block meshes: buildings with their windows, trees, lamp
// posts, benches, parked cars. Each writes into a MeshBuilder at a place; none makes objects.

#include <glm/glm.hpp>

#include "game/scenes/city/city_kit.hpp"
#include "game/scenes/city/mesh_builder.hpp"

namespace game::city {

// A building filling `lot`; faces within a metre of `street` (the block's inner pavement edge)
// get shop fronts and awnings. Its solid boxes go into `solids` (world centre and size).
struct Solid {
  glm::vec3 centre, size;
};
// `neighbours` are the block's other lots: a wall facing one a few metres away gets windows only
// above its roof, where they can be seen.
void makeBuilding(Kit& kit, LayeredBake& b, const CityLot& lot, const Rect& street,
                  const std::vector<CityLot>& neighbours, std::vector<Solid>& solids);
// A rectangle on a wall: centre `c`, facing `n` (level, unit), pushed out along it by `out`.
void panel(MeshBuilder& b, glm::vec3 c, glm::vec3 n, float w, float h, float out, glm::vec4 color,
           float emission = 0);
// A tree in its near form and, for beyond the trees' distance, a plainer far one.
void makeTree(Kit& kit, LayeredBake& b, glm::vec3 base, float scale = 1.0f);
// A pole standing at `base` with its arm reaching `armLength` along `towards` (unit, on the
// ground); gives where the lamp head hangs.
glm::vec3 makeLampPost(MeshBuilder& b, glm::vec3 base, glm::vec3 towards, float armLength = 1.6f);
// The shared mesh of a lamp head, its long side along local z.
cb::MeshPtr lampHeadMesh();
// A bench in frame `f` (seat facing +z of the frame).
void makeBench(MeshBuilder& b, const Frame& f, glm::vec3 at);
// A parked car along +z of `f`, centred at `at`.
void makeCar(LayeredBake& b, const Frame& f, glm::vec3 at, glm::vec4 color);

}  // namespace game::city
