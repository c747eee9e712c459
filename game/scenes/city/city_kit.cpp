/*
 * Turns the mesh builders' contents into renderers and supplies the objects, colliders, trigger
 * zones and navigation surfaces that city parts are made of. Baking cuts a mesh into ground
 * squares, gives each piece its own renderer and sets the distance at which it stops being drawn.
 * The kit ties a build to one plan and one seeded generator, so the same plan and the same order
 * of draws repeat the same numbers.
 */
#include "game/scenes/city/city_kit.hpp"

#include <cmath>

#include "engine/physics/box_collider.hpp"
#include "engine/physics/mesh_collider.hpp"
#include "engine/render/mesh_chunks.hpp"
#include "engine/render/mesh_renderer.hpp"

namespace game::city {

namespace {
// Detail that stops at a distance comes in pieces of the same size: finer ones drew hardly fewer
// triangles for many more draw calls.
void bakeChunks(cb::SceneObject& o, MeshBuilder& b, const cb::MaterialPtr& material,
                const char* name, float drawDistance, float chunkSize = kBakeChunkSize) {
  if (b.empty()) return;
  // A big bake in pieces, each its own renderer, so culling keeps only the pieces in view; each
  // piece's faces grouped by the way they face, so the walls turned away are not drawn.
  for (cb::Mesh& piece : cb::splitIntoChunks(b.build(name), chunkSize)) {
    // Regrouping and the release flag must come before the piece is moved into its shared pointer
    // below.
    cb::groupByFacing(piece);
    piece.releaseAfterUpload = true;  // scenery: nothing reads it back once it is drawn
    o.add<cb::MeshRenderer>(cb::share(std::move(piece)), material)->drawDistance = drawDistance;
  }
}
}  // namespace

Materials Materials::make() {
  Materials m;
  m.solid = cb::makeMaterial({1, 1, 1, 1}, "City");
  m.glass = cb::makeMaterial({0.70f, 0.86f, 0.95f, 0.35f}, "CityGlass");
  m.glass->transparent = true;
  m.glass->doubleSided = true;
  // Unlit, so a lamp keeps its full colour whatever the scene's light.
  auto lamp = [](glm::vec4 c, const char* name) {
    auto mat = cb::makeMaterial(c, name);
    mat->unlit = true;
    return mat;
  };
  m.red = lamp({1.0f, 0.16f, 0.12f, 1}, "SignalRed");
  m.yellow = lamp({1.0f, 0.78f, 0.10f, 1}, "SignalYellow");
  m.green = lamp({0.18f, 1.0f, 0.45f, 1}, "SignalGreen");
  m.glow = lamp({0.35f, 0.95f, 1.0f, 0.75f}, "StationMarker");
  m.glow->transparent = true;
  return m;
}

// The kit keeps a reference to the plan, which must outlive it. The seed product wraps at 64 bits,
// and plan seed 0 gives 11.
Kit::Kit(cb::Scene& s, const CityPlan& p)
    : scene(s), plan(p), layout(layoutCity(p)), rng(p.seed * 0xD1B54A32D192ED03ull + 11) {}

cb::SceneObject& makeObject(cb::Scene& s, std::string name, cb::SceneObject* parent, glm::vec3 at,
                            float heading) {
  cb::SceneObject& o = s.create(std::move(name), parent);
  o.setLocalPosition(at);
  if (heading != 0) o.setLocalEulerAngles({0, heading, 0});
  return o;
}

void addMesh(cb::SceneObject& o, cb::MeshPtr mesh, cb::MaterialPtr material) {
  o.add<cb::MeshRenderer>(std::move(mesh), std::move(material));
}

void bake(cb::SceneObject& o, MeshBuilder& b, const cb::MaterialPtr& material, const char* name,
          float chunkSize) {
  // Distance 0 sets no limit, so these pieces are drawn from anywhere.
  bakeChunks(o, b, material, name, 0, chunkSize);
}

LayeredBake::Trees& LayeredBake::treesAt(glm::vec3 base) {
  // Floor, not a plain cast, keeps squares apart across zero: x = -10 falls in square -1, where a
  // cast would put it in 0 with x = 10. A square not seen before is created empty.
  return trees[{static_cast<int>(std::floor(base.x / kBakeChunkSize)),
                static_cast<int>(std::floor(base.z / kBakeChunkSize))}];
}

void bake(cb::SceneObject& o, LayeredBake& b, const cb::MaterialPtr& material, const char* name) {
  const std::string n = name;
  bakeChunks(o, b.shape, material, name, 0);
  bakeChunks(o, b.props, material, (n + " props").c_str(), LayeredBake::kPropsDistance);
  bakeChunks(o, b.fine, material, (n + " fine").c_str(), LayeredBake::kFineDistance);
  for (auto& [square, t] : b.trees) {
    // The near form decides whether a square is drawn at all.
    if (t.nearForm.empty()) continue;
    cb::Mesh nearForm = t.nearForm.build((n + " trees").c_str());
    cb::Mesh farForm = t.farForm.build((n + " far trees").c_str());
    // Both forms need the same box before they are moved away: distances measured to different
    // boxes would make the switch show a gap or both forms at once.
    cb::shareBounds({&nearForm, &farForm});
    nearForm.releaseAfterUpload = farForm.releaseAfterUpload = true;
    o.add<cb::MeshRenderer>(cb::share(std::move(nearForm)), material)->drawDistance =
        LayeredBake::kTreeDistance;
    // The far form starts at the distance where the near one stops, 100, so one takes over from
    // the other.
    o.add<cb::MeshRenderer>(cb::share(std::move(farForm)), material)->drawFrom =
        LayeredBake::kTreeDistance;
  }
  // Emptied so that baking this builder again does not add the same trees twice.
  b.trees.clear();
}

namespace {
cb::BoxCollider* addBox(cb::SceneObject& o, glm::vec3 centre, glm::vec3 size, bool trigger) {
  auto* c = o.add<cb::BoxCollider>();
  c->center = centre;
  c->size = size;
  c->isTrigger = trigger;
  return c;
}
}  // namespace

void addSolid(cb::SceneObject& o, glm::vec3 centre, glm::vec3 size) {
  addBox(o, centre, size, false);
}

void addFlatGround(cb::SceneObject& o, float halfSize, float cell) {
  int n = static_cast<int>(2 * halfSize / cell + 0.5f);
  std::vector<glm::vec3> vertices;
  std::vector<std::uint32_t> indices;
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j <= n; ++j)
      vertices.push_back({-halfSize + i * cell, 0, -halfSize + j * cell});
  auto at = [&](int i, int j) { return static_cast<std::uint32_t>(i * (n + 1) + j); };
  // Two triangles per cell, both wound so their normals point up (+y); swapping two corners would
  // turn a face downwards.
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      indices.insert(indices.end(), {at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i, j),
                                     at(i + 1, j + 1), at(i + 1, j)});
  auto* c = o.add<cb::MeshCollider>();
  c->setTriangles(std::move(vertices), std::move(indices));
}

cb::SceneObject& makeZone(cb::Scene& s, std::string name, cb::SceneObject* parent, glm::vec3 at,
                          float heading, glm::vec3 size) {
  cb::SceneObject& o = makeObject(s, std::move(name), parent, at, heading);
  // The box is centred on its middle, so it is raised by half its height: a zone 3 high is centred
  // at 1.5 and spans 0 to 3.
  addBox(o, {0, size.y / 2, 0}, size, true);
  return o;
}

cb::NavSurface* addNav(cb::SceneObject& o, bool drivable, bool walkable) {
  auto* n = o.add<cb::NavSurface>();
  n->drivable = drivable;
  n->walkable = walkable;
  return n;
}

void navRect(cb::NavSurface& n, const Rect& r, float y) {
  // The rectangle's own y is the ground's z, while the height comes from the argument. Corners go
  // round the edge in turn; another order would cross the quad over itself.
  n.addQuad({r.min.x, y, r.min.y}, {r.max.x, y, r.min.y}, {r.max.x, y, r.max.y},
            {r.min.x, y, r.max.y});
}

}  // namespace game::city
