#pragma once
// What every part of the city builder shares: the scene, the plan and its layout, the seeded
// random numbers of the build, the shared materials and meshes, and small helpers that make
// objects with renderers, colliders, trigger zones and navigation surfaces.

#include <cstdint>
#include <map>
#include <utility>
#include <random>
#include <string>

#include "engine/core/scene.hpp"
#include "engine/nav/nav_surface.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "game/scenes/city/city_layout.hpp"
#include "game/scenes/city/city_objects.hpp"
#include "game/scenes/city/mesh_builder.hpp"
#include "game/scenes/city_plan.hpp"

namespace game::city {

struct Materials {
  cb::MaterialPtr solid;               // white and lit: vertex colours show
  cb::MaterialPtr glass;               // see-through shelter and booth panes
  cb::MaterialPtr red, yellow, green;  // lit signal lamps, always bright
  cb::MaterialPtr glow;                // the filling stations' markers
  static Materials make();
};

struct Kit {
  cb::Scene& scene;
  const CityPlan& plan;
  CityLayout layout;
  Materials materials = Materials::make();
  std::mt19937_64 rng;

  Kit(cb::Scene& s, const CityPlan& p);
  float uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); }
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
  bool chance(float p) { return uniform(0, 1) < p; }
};

// An empty object at a local position and heading (degrees about y) under `parent`.
cb::SceneObject& makeObject(cb::Scene& s, std::string name, cb::SceneObject* parent = nullptr,
                            glm::vec3 at = glm::vec3(0.0f), float heading = 0);
// A renderer drawing `mesh` with `material`.
void addMesh(cb::SceneObject& o, cb::MeshPtr mesh, cb::MaterialPtr material);
// Pieces of a baked block this wide at most: a quarter of a block (a hundred metres and its
// pavements) is about what a street-level camera sees of it past a corner.
inline constexpr float kBakeChunkSize = 50.0f;
// Bakes what the builder holds into renderers on `o`, one per piece no wider than `chunkSize`
// (0: all in one); nothing when it is empty.
void bake(cb::SceneObject& o, MeshBuilder& b, const cb::MaterialPtr& material, const char* name,
          float chunkSize = kBakeChunkSize);

// Scenery in parts by how far off each still shows from the street: the shape (walls, roofs,
// pavements, glass, trees, parked cars) from anywhere; thin or low things (lamp posts, shop-front
// surrounds, trim bands, roof tanks and masts) out to the middle distance; fine detail (window
// frames, benches, wheels, painted bays) close by only. Each part past its distance covers about a
// pixel across, so leaving it out there does not show, and a chase camera on a street sees mostly
// the distance.
// Trees come in a near and a plainer far form, kept by square of the ground so that each square's
// two forms share one box and switch over at kTreeDistance in the same frame.
struct LayeredBake {
  MeshBuilder shape, props, fine;
  struct Trees {
    MeshBuilder nearForm, farForm;
  };
  std::map<std::pair<int, int>, Trees> trees;
  // The square of trees standing at `base`.
  Trees& treesAt(glm::vec3 base);
  static constexpr float kPropsDistance = 160.0f;
  static constexpr float kFineDistance = 85.0f;
  static constexpr float kTreeDistance = 100.0f;
};
// Bakes each part into renderers on `o` that stop at the part's distance.
void bake(cb::SceneObject& o, LayeredBake& b, const cb::MaterialPtr& material, const char* name);
// A static solid box, centre and size in o's local space.
void addSolid(cb::SceneObject& o, glm::vec3 centre, glm::vec3 size);
// A flat triangle-mesh floor at y = 0 from -halfSize to halfSize on x and z, in square cells.
// Rays meet triangles exactly where a huge box answers a centimetre or two off, and the bus's
// wheel rays must find the road at 0.
void addFlatGround(cb::SceneObject& o, float halfSize, float cell);
// A child object carrying a trigger box that stands on its origin (base at y = 0).
cb::SceneObject& makeZone(cb::Scene& s, std::string name, cb::SceneObject* parent, glm::vec3 at,
                          float heading, glm::vec3 size);
// A navigation surface on `o`, empty, of the given kinds; fill it with addQuad in o's space.
cb::NavSurface* addNav(cb::SceneObject& o, bool drivable, bool walkable);
// A flat rectangle of a navigation surface at height y.
void navRect(cb::NavSurface& n, const Rect& r, float y);

}  // namespace game::city
