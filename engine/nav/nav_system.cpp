/*
 * Gathers the enabled surfaces of a scene into drivable and walkable geometry, builds a mesh from
 * each that is not empty, and passes path queries on to them. In a staged load, sceneBuilt gathers
 * at once and returns one stage per mesh; the last stage sets ready_, which leaves sceneLoaded
 * nothing to do. Otherwise sceneLoaded, like rebuild, does the same work in a single call to
 * build. Gathering and unloading both destroy the old meshes, so pointers from drivable(),
 * walkable() or mesh() must not be kept across them.
 */
#include "engine/nav/nav_system.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/nav/nav_cache.hpp"
#include "engine/nav/nav_surface.hpp"

namespace cb {

namespace {

// Milliseconds per square cell covered, measured on the city: some 80 and 170 ms to build its
// two meshes, 1.5 and 2.5 ms to read them back.
constexpr double kBuiltMsPerCell = 8e-5;
constexpr double kCachedMsPerCell = 5e-7;

const char* kindName(NavKind kind) { return kind == NavKind::Drivable ? "drivable" : "walkable"; }

std::string describeMesh(const NavMesh* mesh) {
  if (!mesh) return "none";
  const auto& info = mesh->buildInfo();
  return std::to_string(info.polygons) + " polygons (" + (info.fromCache ? "cached" : "built") +
         ")";
}

// The ground the triangles cover, in square cells seen from above: what building them takes.
double coveredCells(const NavGeometry& geometry, const NavBuildSettings& settings) {
  double area = 0;
  for (std::size_t i = 0; i + 2 < geometry.indices.size(); i += 3) {
    const glm::vec3& a = geometry.vertices[geometry.indices[i]];
    const glm::vec3 ab = geometry.vertices[geometry.indices[i + 1]] - a;
    const glm::vec3 ac = geometry.vertices[geometry.indices[i + 2]] - a;
    // Half the cross product of two edges in x and z is the area seen from above; abs makes the
    // winding irrelevant, and an upright triangle adds nothing. Edges of 4 and 3 at a right angle
    // give 6, which is 24 cells at a cell size of 0.5.
    area += 0.5 * std::abs(static_cast<double>(ab.x * ac.z - ab.z * ac.x));
  }
  // The floor keeps a zero or negative cell size from dividing by zero or giving a senseless
  // count.
  const double cell = std::max(1e-3f, settings.cellSize);
  return area / (cell * cell);
}

// A mesh stage's weight in the load's rough milliseconds: reading a cached mesh is quick, a
// build grows with the ground covered.
double meshWeight(const NavGeometry& geometry, const NavBuildSettings& settings,
                  const std::filesystem::path& cacheDir, const std::string& label) {
  // For a million cells the weight is 81 when the mesh must be built and 1.5 when its cache file
  // exists. The file is looked up by a hash of geometry and settings, so a change to either counts
  // as a build. The leading 1 keeps a tiny mesh from weighing nothing.
  const double cells = coveredCells(geometry, settings);
  if (!cacheDir.empty() &&
      std::filesystem::exists(navCacheFile(cacheDir, label, navContentHash(geometry, settings))))
    return 1 + cells * kCachedMsPerCell;
  return 1 + cells * kBuiltMsPerCell;
}

}  // namespace

NavSystem::NavSystem(std::filesystem::path cacheDir) : cacheDir_(std::move(cacheDir)) {}

NavSystem::~NavSystem() = default;

std::vector<SceneStage> NavSystem::sceneBuilt(Scene& scene) {
  // Shared, because the stages run after this function has returned and still need the triangles.
  auto drive = std::make_shared<NavGeometry>(), walk = std::make_shared<NavGeometry>();
  gather(scene, *drive, *walk);
  std::vector<SceneStage> stages;
  for (auto [kind, geometry] : {std::pair{NavKind::Drivable, drive}, {NavKind::Walkable, walk}}) {
    if (geometry->empty()) continue;
    stages.push_back({std::string("Navigation: ") + kindName(kind),
                      meshWeight(*geometry, kind == NavKind::Drivable ? drivableSettings
                                                                      : walkableSettings,
                                 cacheDir_, sceneName_ + "-" + kindName(kind)),
                      [this, kind, geometry] {
                        (kind == NavKind::Drivable ? drivable_ : walkable_) =
                            buildMesh(*geometry, kind);
                      }});
  }
  // With no stage to run, nothing later would set ready_, so it is set here.
  if (stages.empty()) {
    ready_ = true;
    logMeshes();
  } else {
    // The wrapper holds a copy of the stage's own work and runs it first. With the stages run in
    // order, ready_ turns true only after every mesh has had its turn.
    stages.back().run = [this, last = stages.back().run] {
      last();
      ready_ = true;
      logMeshes();
    };
  }
  return stages;
}

// Scenes come in by the load stages; this is for a scene there before the system was.
void NavSystem::sceneLoaded(Scene& scene) {
  // Already true when the load stages have run, which keeps the meshes from being built twice.
  if (!ready_) build(scene);
}

void NavSystem::sceneUnloading(Scene&) {
  drivable_.reset();
  walkable_.reset();
  ready_ = false;
}

void NavSystem::rebuild() {
  // engine_ is null until the first gather, so a call before any scene has come in does nothing.
  if (engine_ && engine_->activeScene()) build(*engine_->activeScene());
}

void NavSystem::gather(Scene& scene, NavGeometry& drive, NavGeometry& walk) {
  engine_ = &scene.engine();
  sceneName_ = scene.name();
  // Forgetting the warnings lets findPath report a missing kind once more after each gather.
  warnedMissing_.clear();
  drivable_.reset();
  walkable_.reset();
  ready_ = false;
  for (NavSurface* s : engine_->findObjectsOfType<NavSurface>()) {
    if (!s->enabled() || (!s->drivable && !s->walkable)) continue;
    // Each surface is converted on its own first, so a bad one is skipped without spoiling the
    // rest, and one marked for both kinds is transformed only once.
    NavGeometry world;
    std::string why;
    if (!s->appendWorld(world, why)) {
      logWarning("NavSurface on '" + s->object().path() + "' skipped: " + why);
      continue;
    }
    if (s->drivable) drive.append(world);
    if (s->walkable) walk.append(world);
  }
}

std::unique_ptr<NavMesh> NavSystem::buildMesh(const NavGeometry& geometry, NavKind kind) const {
  const bool drivable = kind == NavKind::Drivable;
  // The label carries the kind, which keeps a scene's two meshes apart in the cache; sceneBuilt
  // composes the same label to estimate the weight.
  return NavMesh::build(geometry, drivable ? drivableSettings : walkableSettings, cacheDir_,
                        sceneName_ + "-" + kindName(kind));
}

void NavSystem::build(Scene& scene) {
  NavGeometry drive, walk;
  gather(scene, drive, walk);
  if (!drive.empty()) drivable_ = buildMesh(drive, NavKind::Drivable);
  if (!walk.empty()) walkable_ = buildMesh(walk, NavKind::Walkable);
  ready_ = true;
  logMeshes();
}

void NavSystem::logMeshes() const {
  logInfo("navigation for scene '" + sceneName_ + "': drivable " + describeMesh(drivable()) +
          ", walkable " + describeMesh(walkable()));
}

NavPath NavSystem::findPath(const glm::vec3& from, const glm::vec3& to, NavKind kind,
                            NavAreaMask areaMask) {
  if (NavMesh* m = mesh(kind)) return m->findPath(from, to, areaMask);
  // insert reports true only the first time a kind is added, so repeated queries do not flood the
  // log. The default path returned below has no corners and the status Failed.
  if (warnedMissing_.insert(kind).second)
    logWarning(std::string("no ") + kindName(kind) + " navmesh in scene '" + sceneName_ +
               "': paths fail");
  return {};
}

}  // namespace cb
