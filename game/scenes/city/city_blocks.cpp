// The blocks between the roads: raised pavements with kerbs, and what stands inside each block —
// buildings round a courtyard, a plaza, a park, the bus depot or the car park — with the trees
// and lamps of the plan. One baked mesh per block, so a block out of view costs nothing.

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/mesh_renderer.hpp"
#include "engine/render/mesh_shapes.hpp"
#include "game/scenes/city/city_parts.hpp"
#include "game/scenes/city/city_props.hpp"
#include "game/scenes/city/city_style.hpp"

namespace game::city {

namespace {

using namespace colors;
constexpr float kInnerHalf = kCellHalf - CityPlan::kPavementWidth;
constexpr float kTop = kPavementHeight + 0.015f;  // surfaces laid on the pavement, clear of its top

struct BlockContext {
  Kit& kit;
  const CityBlock& block;
  cb::SceneObject& object;
  LayeredBake& mesh;
  cb::NavSurface& walk;
  Rect cell, inner;
  std::vector<Rect> cuts;  // the layout's cuts that fall in this block
};

// The kerbed slabs of pavement; a strip of light kerb stones where a slab meets the road.
void raise(BlockContext& c, const std::vector<Rect>& slabs) {
  for (const Rect& r : slabs) {
    glm::vec2 ctr = r.centre(), size = r.size();
    c.mesh.shape.box({ctr.x, kPavementHeight / 2, ctr.y}, {size.x, kPavementHeight, size.y}, kKerb,
                     kPavement, 0, kFacesNoBottom);
    addSolid(c.object, {ctr.x, kPavementHeight / 2, ctr.y}, {size.x, kPavementHeight, size.y});
    const float k = 0.3f;
    auto edge = [&](float x0, float z0, float x1, float z1) {
      c.mesh.shape.floor(x0, z0, x1, z1, kTop, kKerbTop);
    };
    if (std::abs(r.min.x - c.cell.min.x) < 0.01f) edge(r.min.x, r.min.y, r.min.x + k, r.max.y);
    if (std::abs(r.max.x - c.cell.max.x) < 0.01f) edge(r.max.x - k, r.min.y, r.max.x, r.max.y);
    if (std::abs(r.min.y - c.cell.min.y) < 0.01f) edge(r.min.x, r.min.y, r.max.x, r.min.y + k);
    if (std::abs(r.max.y - c.cell.max.y) < 0.01f) edge(r.min.x, r.max.y - k, r.max.x, r.max.y);
  }
}

std::vector<Rect> minusCuts(std::vector<Rect> pieces, const std::vector<Rect>& cuts) {
  for (const Rect& cut : cuts) pieces = subtract(pieces, cut);
  return pieces;
}

void walkable(BlockContext& c, const std::vector<Rect>& pieces, float y) {
  for (const Rect& r : pieces) navRect(c.walk, r, y);
}

// The ring of pavement round the block, walkable.
void pavementRing(BlockContext& c, bool raisedInside) {
  std::vector<Rect> slabs = raisedInside ? std::vector<Rect>{c.cell} : subtract({c.cell}, c.inner);
  raise(c, minusCuts(slabs, c.cuts));
  walkable(c, minusCuts(subtract({c.cell}, c.inner), c.cuts), kPavementHeight);
}

void fillBuildings(BlockContext& c, CityObjects&) {
  pavementRing(c, true);
  for (const Rect& r : minusCuts({c.inner}, c.cuts))
    c.mesh.shape.floor(r.min.x, r.min.y, r.max.x, r.max.y, kTop, kLawn);
  std::vector<CityLot> lots;
  for (const CityLot& lot : c.kit.plan.lots)
    if (c.cell.contains(lot.centre) && c.kit.layout.lotAllowed(lot)) lots.push_back(lot);
  std::vector<Solid> solids;
  for (const CityLot& lot : lots) makeBuilding(c.kit, c.mesh, lot, c.inner, lots, solids);
  for (const Solid& s : solids) addSolid(c.object, s.centre, s.size);
  // A few trees in the courtyard.
  int trees = 2 + c.kit.pick(3);
  for (int i = 0; i < trees; ++i) {
    glm::vec2 p = c.block.centre + glm::vec2(c.kit.uniform(-11, 11), c.kit.uniform(-11, 11));
    makeTree(c.kit, c.mesh, {p.x, kPavementHeight, p.y}, 1.1f);
  }
}

void fillPlaza(BlockContext& c, CityObjects& out, cb::SceneObject& lamps, const cb::MeshPtr& head) {
  pavementRing(c, true);
  walkable(c, minusCuts({c.inner}, c.cuts), kPavementHeight);
  // Paving in a two-tone pattern, a border, and a fountain in the middle.
  const float tile = 3.0f;
  glm::vec2 o = c.inner.min;
  int n = static_cast<int>((c.inner.size().x + 0.01f) / tile);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      glm::vec2 a = o + glm::vec2(i, j) * tile;
      glm::vec2 d = glm::abs(a + glm::vec2(tile / 2) - c.block.centre);
      bool ring = std::max(d.x, d.y) < 16 && std::max(d.x, d.y) > 12;
      glm::vec4 col =
          ring ? kPlazaB : ((i + j) % 2 ? kPlazaA : glm::vec4(glm::vec3(kPlazaA) * 0.95f, 1));
      c.mesh.shape.floor(a.x, a.y, a.x + tile, a.y + tile, kTop, col);
    }
  glm::vec3 mid{c.block.centre.x, kPavementHeight, c.block.centre.y};
  c.mesh.shape.add(cb::makeCylinder(5.2f, 0.7f, 16),
             glm::translate(glm::mat4(1), mid + glm::vec3(0, 0.35f, 0)), kConcrete);
  c.mesh.shape.add(cb::makeCylinder(4.8f, 0.1f, 16),
             glm::translate(glm::mat4(1), mid + glm::vec3(0, 0.67f, 0)), kWater);
  c.mesh.shape.add(cb::makeCylinder(0.5f, 2.4f, 8),
             glm::translate(glm::mat4(1), mid + glm::vec3(0, 1.2f, 0)), kConcrete);
  c.mesh.shape.add(cb::makeCylinder(1.6f, 0.3f, 12),
             glm::translate(glm::mat4(1), mid + glm::vec3(0, 2.4f, 0)), kConcrete);
  c.mesh.shape.add(cb::makeSphere(0.5f, 8, 5), glm::translate(glm::mat4(1), mid + glm::vec3(0, 2.9f, 0)),
             kWater);
  addSolid(c.object, mid + glm::vec3(0, 0.35f, 0), {10, 0.7f, 10});
  auto* solid = c.object.add<cb::NavSurface>();
  solid->drivable = false;
  solid->walkable = true;
  solid->area = 0;
  solid->setBox(mid + glm::vec3(0, 0.35f, 0), {10.4f, 0.7f, 10.4f});
  // Benches round the fountain, trees in planters and lamps on the diagonals.
  for (int k = 0; k < 8; ++k) {
    float a = glm::radians(22.5f + 45.0f * k);
    glm::vec3 at = mid + glm::vec3(std::sin(a), 0, std::cos(a)) * 9.0f;
    makeBench(c.mesh.fine, Frame::at(at, glm::degrees(a) + 180), {0, 0, 0});
  }
  for (int k = 0; k < 4; ++k) {
    float a = glm::radians(45.0f + 90.0f * k);
    glm::vec3 dir{std::sin(a), 0, std::cos(a)};
    glm::vec3 tree = mid + dir * 30.0f;
    c.mesh.shape.box(tree + glm::vec3(0, 0.3f, 0), {3, 0.6f, 3}, kConcrete, kGrass, 0,
                     kFacesNoBottom);
    makeTree(c.kit, c.mesh, tree + glm::vec3(0, 0.6f, 0), 1.3f);
    glm::vec3 lampBase = mid + dir * 15.0f;
    glm::vec3 h = makeLampPost(c.mesh.props, lampBase, glm::normalize(glm::vec3(dir.z, 0, -dir.x)), 0.9f);
    cb::SceneObject& l =
        makeObject(c.kit.scene, "Lamp", &lamps, h, glm::degrees(std::atan2(dir.z, -dir.x)));
    addMesh(l, head, c.kit.materials.solid);
    out.lamps.push_back(&l);
  }
}

void fillPark(BlockContext& c) {
  pavementRing(c, true);
  walkable(c, minusCuts({c.inner}, c.cuts), kPavementHeight);
  const Rect& in = c.inner;
  glm::vec2 m = c.block.centre;
  c.mesh.shape.floor(in.min.x, in.min.y, in.max.x, in.max.y, kTop, kGrass);
  const float y = kTop + 0.012f, w = 2.0f;
  c.mesh.shape.floor(m.x - w, in.min.y, m.x + w, in.max.y, y, kPath);
  c.mesh.shape.floor(in.min.x, m.y - w, in.max.x, m.y + w, y, kPath);
  // A pond in the north-east quarter.
  glm::vec3 pond{m.x + 18, kPavementHeight, m.y + 18};
  c.mesh.shape.add(cb::makeCylinder(9.5f, 0.1f, 14),
             glm::translate(glm::mat4(1), pond + glm::vec3(0, 0.04f, 0)), kPath);
  c.mesh.shape.add(cb::makeCylinder(8.5f, 0.1f, 14),
             glm::translate(glm::mat4(1), pond + glm::vec3(0, 0.06f, 0)), kWater);
  for (glm::vec2 t : c.kit.plan.trees) {
    if (!in.contains(t) || glm::distance(t, glm::vec2(pond.x, pond.z)) < 11 ||
        std::abs(t.x - m.x) < 3.5f || std::abs(t.y - m.y) < 3.5f)
      continue;
    makeTree(c.kit, c.mesh, {t.x, kPavementHeight, t.y}, 1.35f);
  }
  for (int k = 0; k < 4; ++k) {
    glm::vec3 along = k % 2 ? glm::vec3(1, 0, 0) : glm::vec3(0, 0, 1);
    float side = k < 2 ? 1.0f : -1.0f;
    glm::vec3 at = glm::vec3(m.x, kPavementHeight, m.y) + along * (side * 16.0f) +
                   glm::vec3(along.z, 0, along.x) * 3.2f;
    makeBench(c.mesh.fine, Frame::at(at, glm::degrees(std::atan2(-along.z, -along.x))),
              {0, 0, 0});
  }
}

// A walled yard at road level behind a gate: the depot's garage or the car park's rows.
void fillYard(BlockContext& c, bool depot) {
  pavementRing(c, false);
  const Rect& in = c.inner;
  c.mesh.shape.floor(in.min.x, in.min.y, in.max.x, in.max.y, 0.0f, kYardAsphalt);
  auto* drive = addNav(c.object, true, true);
  navRect(*drive, in, 0);
  for (const Rect& cut : c.cuts) navRect(*drive, cut, 0);
  // Walls round the yard, open where the gate is.
  const float t = 0.4f, wh = 1.6f;
  std::vector<Rect> walls{{in.min, {in.max.x, in.min.y + t}},
                          {{in.min.x, in.max.y - t}, in.max},
                          {in.min, {in.min.x + t, in.max.y}},
                          {{in.max.x - t, in.min.y}, in.max}};
  for (const Rect& cut : c.cuts) walls = subtract(walls, cut.grown(1.5f));
  glm::vec4 wall = depot ? kFacades[0] : kConcrete;
  for (const Rect& r : walls) {
    glm::vec2 ctr = r.centre(), s = r.size();
    c.mesh.shape.box({ctr.x, wh / 2, ctr.y}, {s.x, wh, s.y}, wall,
                     glm::vec4(glm::vec3(wall) * 1.1f, 1), 0, kFacesNoBottom);
    addSolid(c.object, {ctr.x, wh / 2, ctr.y}, {s.x, wh, s.y});
  }
  glm::vec2 m = c.block.centre;
  if (depot) {
    // The garage along the far side from the gate, its doors towards the yard.
    Rect g{{in.min.x + 1, in.min.y + 4}, {in.min.x + 19, in.max.y - 4}};
    glm::vec2 gc = g.centre(), gs = g.size();
    const float gh = 9.0f;
    c.mesh.shape.box({gc.x, gh / 2, gc.y}, {gs.x, gh, gs.y}, kFacades[0], kRoof, 0,
                     kFacesNoBottom);
    addSolid(c.object, {gc.x, gh / 2, gc.y}, {gs.x, gh, gs.y});
    for (int d = 0; d < 5; ++d) {
      float z = g.min.y + gs.y * (d + 0.5f) / 5;
      c.mesh.shape.quad({g.max.x + 0.03f, 0.05f, z + 2.6f}, {g.max.x + 0.03f, 0.05f, z - 2.6f},
                  {g.max.x + 0.03f, 5.2f, z - 2.6f}, {g.max.x + 0.03f, 5.2f, z + 2.6f}, kDarkMetal);
      c.mesh.shape.quad({g.max.x + 0.05f, 5.4f, z + 2.6f}, {g.max.x + 0.05f, 5.4f, z - 2.6f},
                  {g.max.x + 0.05f, 7.6f, z - 2.6f}, {g.max.x + 0.05f, 7.6f, z + 2.6f}, kGlass);
      // Bays for the buses in front of each door.
      c.mesh.fine.floor(g.max.x + 1, z - 2.0f, g.max.x + 15, z - 1.85f, kMarkingHeight,
                        kWhitePaint);
      c.mesh.fine.floor(g.max.x + 1, z + 1.85f, g.max.x + 15, z + 2.0f, kMarkingHeight,
                        kWhitePaint);
    }
    c.mesh.shape.box({gc.x, gh + 0.4f, gc.y}, {gs.x - 4, 0.8f, gs.y - 6}, kConcrete, kConcrete,
                     0, kFacesNoBottom);
    return;
  }
  // Rows of stalls across the car park, about two in three taken.
  for (int row = -2; row <= 2; ++row) {
    float z = m.y + row * 14.0f;
    for (float x = in.min.x + 6; x + 2.6f < in.max.x - 6; x += 2.8f) {
      for (float side : {-1.0f, 1.0f}) {
        float z0 = z + side * 0.2f, z1 = z + side * 5.2f;
        c.mesh.fine.floor(x - 0.06f, z0, x + 0.06f, z1, kMarkingHeight, kWhitePaint);
        if (c.kit.chance(0.62f))
          makeCar(c.mesh, Frame::at({x + 1.4f, 0, z + side * 2.7f}, side > 0 ? 0.0f : 180.0f),
                  {0, 0, 0}, kCars[c.kit.pick(6)]);
      }
    }
  }
}

// The pool of light under a street lamp at night: two half-ovals meeting at the kerb, one on the
// pavement and one on the road, each in the colour of what it lies on so that by day it does not
// show. The glow fades from the kerb outwards.
void lightPool(MeshBuilder& b, glm::vec3 base, glm::vec3 toward) {
  glm::vec3 along{toward.z, 0, -toward.x};
  glm::vec3 kerb = base + toward * (CityPlan::kPavementWidth / 2);
  auto half = [&](float y, float across, glm::vec3 side, glm::vec4 color) {
    glm::vec3 c{kerb.x, y, kerb.z};
    const int n = 8;
    for (int i = 0; i < n; ++i) {
      float a0 = glm::pi<float>() * i / n, a1 = glm::pi<float>() * (i + 1) / n;
      glm::vec3 p0 = c + along * (6.0f * std::cos(a0)) + side * (across * std::sin(a0));
      glm::vec3 p1 = c + along * (6.0f * std::cos(a1)) + side * (across * std::sin(a1));
      if (glm::cross(p0 - c, p1 - c).y < 0) std::swap(p0, p1);
      b.triangle(c, p0, p1, color, {0.7f, 0, 0});
    }
  };
  half(kPavementHeight + 0.008f, CityPlan::kPavementWidth - 0.1f, -toward, kPavement);
  half(0.01f, 5.0f, toward, kAsphalt);
}

glm::vec3 armTowardsRoad(glm::vec2 p) {
  auto offset = [](float v) {
    float k = std::round((v + CityPlan::kHalfExtent) / CityPlan::kPitch);
    return v - (-CityPlan::kHalfExtent + k * CityPlan::kPitch);
  };
  float dx = offset(p.x), dz = offset(p.y);
  if (std::abs(dz) < std::abs(dx)) return {0, 0, dz > 0 ? -1.0f : 1.0f};
  return {dx > 0 ? -1.0f : 1.0f, 0, 0};
}

}  // namespace

void buildBlocks(Kit& kit, CityObjects& out) {
  cb::SceneObject& group = makeObject(kit.scene, "Blocks");
  cb::SceneObject& lamps = makeObject(kit.scene, "Lamps");
  cb::MeshPtr head = lampHeadMesh();
  std::vector<LayeredBake> meshes(kit.plan.blocks.size());
  std::vector<cb::SceneObject*> objects;
  for (std::size_t i = 0; i < kit.plan.blocks.size(); ++i) {
    const CityBlock& block = kit.plan.blocks[i];
    glm::ivec2 cell = cellOf(block.centre);
    cb::SceneObject& o = makeObject(
        kit.scene, "Block " + std::to_string(cell.x) + "," + std::to_string(cell.y), &group);
    objects.push_back(&o);
    auto* walk = addNav(o, false, true);
    BlockContext c{kit,
                   block,
                   o,
                   meshes[i],
                   *walk,
                   Rect::around(block.centre, glm::vec2(2 * kCellHalf)),
                   Rect::around(block.centre, glm::vec2(2 * kInnerHalf)),
                   {}};
    for (const Rect& cut : kit.layout.cuts)
      if (cut.overlaps(c.cell)) c.cuts.push_back(cut);
    switch (block.use) {
      case CityBlockUse::Buildings:
        fillBuildings(c, out);
        break;
      case CityBlockUse::Plaza:
        fillPlaza(c, out, lamps, head);
        break;
      case CityBlockUse::Park:
        fillPark(c);
        break;
      case CityBlockUse::Depot:
        fillYard(c, true);
        break;
      case CityBlockUse::CarPark:
        fillYard(c, false);
        break;
    }
  }
  // The plan's street trees and lamps, each baked with the block whose pavement it stands on.
  auto meshAt = [&](glm::vec2 p) -> LayeredBake& {
    return meshes[static_cast<std::size_t>(blockIndex(cellOf(p)))];
  };
  auto objectAt = [&](glm::vec2 p) -> cb::SceneObject& {
    return *objects[static_cast<std::size_t>(blockIndex(cellOf(p)))];
  };
  for (glm::vec2 t : kit.plan.trees) {
    const CityBlock& b = kit.plan.blocks[static_cast<std::size_t>(blockIndex(cellOf(t)))];
    if (b.use == CityBlockUse::Park &&
        Rect::around(b.centre, glm::vec2(2 * kInnerHalf)).contains(t))
      continue;
    if (!kit.layout.furnitureAllowed(t)) continue;
    glm::vec3 base{t.x, kPavementHeight, t.y};
    meshAt(t).props.floor(t.x - 0.7f, t.y - 0.7f, t.x + 0.7f, t.y + 0.7f, kTop + 0.002f,
                    {0.36f, 0.30f, 0.24f, 1});
    makeTree(kit, meshAt(t), base);
    // Up through the crown, so the chase camera comes in front of a tree rather than into it.
    addSolid(objectAt(t), base + glm::vec3(0, 2.6f, 0), {0.5f, 5.2f, 0.5f});
  }
  // By day the pools of lamp light show nothing (they lie in the colour of the ground under
  // them), so they are a bake of their own that only the night draws, in a few wide pieces.
  MeshBuilder pools;
  for (glm::vec2 p : kit.plan.lamps) {
    if (!kit.layout.furnitureAllowed(p)) continue;
    glm::vec3 toward = armTowardsRoad(p);
    glm::vec3 base{p.x, kPavementHeight, p.y};
    glm::vec3 h = makeLampPost(meshAt(p).props, base, toward);
    lightPool(pools, base, toward);
    addSolid(objectAt(p), base + glm::vec3(0, 1.5f, 0), {0.3f, 3.0f, 0.3f});
    cb::SceneObject& l =
        makeObject(kit.scene, "Lamp", &lamps, h, glm::degrees(std::atan2(toward.x, toward.z)));
    addMesh(l, head, kit.materials.solid);
    out.lamps.push_back(&l);
  }
  for (std::size_t i = 0; i < objects.size(); ++i)
    bake(*objects[i], meshes[i], kit.materials.solid, "Block");
  cb::SceneObject& night = makeObject(kit.scene, "Light pools", &group);
  bake(night, pools, kit.materials.solid, "Light pools", 3 * kBakeChunkSize);
  for (auto* r : night.getAll<cb::MeshRenderer>()) r->onlyWhileGlowing = true;
}

}  // namespace game::city
