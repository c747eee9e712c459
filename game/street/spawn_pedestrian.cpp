/*
 * Scatters walkers over an area: generate draws random points in the area's box, findSurface moves
 * each onto a surface, and every hit yields both a destination in PointsToMove and a walker copy.
 * Each copy is given a reference back to this spawner, which CivlilianWalk reads its destinations
 * from. start fills in a missing collider before generate needs it. The enable and disable hooks
 * hand the spawner's own state on to its walkers.
 */
#include "game/street/spawn_pedestrian.hpp"

#include <glm/gtx/color_space.hpp>

#include "engine/core/engine.hpp"
#include "engine/core/random.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "game/street/civlilian_walk.hpp"

namespace game {

namespace {

// The walker's tinted clothes: the second material of its first renderer with two or more,
// copied so that each walker has its own colour.
void tint(cb::SceneObject& walker, const glm::vec4& colour) {
  for (cb::MeshRenderer* r : walker.getAllInChildren<cb::MeshRenderer>(true)) {
    if (r->materials.size() < 2) continue;
    // An empty second slot has nothing to copy, so it gets a fresh material in the colour.
    auto own = r->materials[1] ? std::make_shared<cb::Material>(*r->materials[1])
                               : cb::makeMaterial(colour);
    own->color = colour;
    r->materials[1] = std::move(own);
    return;
  }
}

glm::vec4 randomColour() {
  cb::Random& rnd = cb::Random::get();
  // rgbColor takes the hue in degrees, hence the scaling: a draw of 0.5 becomes 180, which is cyan
  // at full s and v.
  const float h = rnd.value(), s = rnd.value(), v = rnd.value();
  return {glm::rgbColor(glm::vec3(h * 360.0f, s, v)), 1.0f};
}

}  // namespace

bool SpawnPedestrian::findSurface(const glm::vec3& r, glm::vec3& out) const {
  auto* physics = cb::PhysicsSystem::of(engine());
  if (!physics) return false;
  const glm::vec3 u = object().up();
  const float h = surfaceHigh;
  // This ray starts h below r and goes up; the second starts h above r and comes down. With up (0,
  // 1, 0), surfaceHigh 1 and r.y 3 they start at y 2 and y 4. When both miss, out is left as it
  // was.
  if (auto hit = physics->raycast(r - u * h, u)) {
    out = hit->point;
    return true;
  }
  if (auto hit = physics->raycast(r + u * h, -u)) {
    out = hit->point;
    return true;
  }
  return false;
}

void SpawnPedestrian::start() {
  if (!m_collider.get()) m_collider = object().get<cb::Collider>();
  generate();
}

void SpawnPedestrian::generate() {
  cb::Collider* area = m_collider.get();
  cb::SceneObject* original = ObjectToSpawn.get();
  if (!area || !original) return;
  // The city may have been built in this very frame: let the probes see it.
  if (auto* physics = cb::PhysicsSystem::of(engine())) physics->syncTransforms();
  cb::Random& rnd = cb::Random::get();
  int attempts = 0, placed = 0;
  for (;;) {
    bboxScale = isTerrainArea ? 1.0f : 2.0f;
    const cb::ColliderBounds b = area->bounds();
    const float s = bboxScale;
    glm::vec3 r;
    r.x = rnd.range(b.min.x * s, b.max.x * s);
    r.y = rnd.range(b.min.y * s, b.max.y * s);
    r.z = rnd.range(b.min.z * s, b.max.z * s);
    // Scaling the box by two also doubles its distance from the origin, and taking the position
    // off puts it back. With the object at x 10 and a box from 8 to 12, the draw is from 16 to 24
    // and ends up between 6 and 14.
    if (!isTerrainArea) r -= object().position();
    glm::vec3 q;
    if (findSurface(r, q)) {
      PointsToMove.push_back(q);
      cb::SceneObject& copy = engine().instantiate(*original, q + glm::vec3(0, surfaceOffset, 0),
                                                   glm::quat(1, 0, 0, 0));
      // Without a spawner the walker's fixedUpdate returns early and it would not walk.
      if (auto* walk = copy.get<CivlilianWalk>()) walk->spawnobj = this;
      SpawnPedestrianList.push_back(&copy);
      tint(copy, randomColour());
      // A spawner that is off at this moment makes its walkers hidden; its onEnable shows them
      // later.
      copy.setActive(isActiveAndEnabled());
      ++placed;
    }
    // Points that miss a surface still count as attempts, so an area with nothing under it ends
    // after maxIterations draws instead of looping for ever.
    if (placed >= numPoints) break;
    if (++attempts >= maxIterations) break;
  }
  // The area's box serves only to draw the points: left on as a trigger it would report every
  // walker inside it on every physics step.
  if (area->isTrigger) area->setEnabled(false);
}

void SpawnPedestrian::showWalkers(bool shown) {
  for (auto& w : SpawnPedestrianList)
    if (cb::SceneObject* o = w.get()) o->setActive(shown);
}

void SpawnPedestrian::onEnable() { showWalkers(true); }
void SpawnPedestrian::onDisable() { showWalkers(false); }

void SpawnPedestrian::describe(cb::Fields& f) {
  f.field("surfaceHigh", surfaceHigh);
  f.field("surfaceOffset", surfaceOffset);
  f.field("PointsToMove", PointsToMove);
  f.field("numPoints", numPoints);
  f.field("maxIterations", maxIterations);
  f.field("ObjectToSpawn", ObjectToSpawn);
  f.field("isTerrainArea", isTerrainArea);
  f.field("m_collider", m_collider);
  f.field("bboxScale", bboxScale);
  f.field("SpawnPedestrianList", SpawnPedestrianList);
}

}  // namespace game
