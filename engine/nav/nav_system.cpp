#include "engine/nav/nav_system.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/nav/nav_surface.hpp"

namespace cb {

namespace {

const char* kindName(NavKind kind) { return kind == NavKind::Drivable ? "drivable" : "walkable"; }

std::string describeMesh(const NavMesh* mesh) {
  if (!mesh) return "none";
  const auto& info = mesh->buildInfo();
  return std::to_string(info.polygons) + " polygons (" + (info.fromCache ? "cached" : "built") +
         ")";
}

}  // namespace

NavSystem::NavSystem(std::filesystem::path cacheDir) : cacheDir_(std::move(cacheDir)) {}

NavSystem::~NavSystem() = default;

void NavSystem::sceneLoaded(Scene& scene) { build(scene); }

void NavSystem::sceneUnloading(Scene&) {
  drivable_.reset();
  walkable_.reset();
  ready_ = false;
}

void NavSystem::rebuild() {
  if (engine_ && engine_->activeScene()) build(*engine_->activeScene());
}

void NavSystem::build(Scene& scene) {
  engine_ = &scene.engine();
  sceneName_ = scene.name();
  warnedMissing_.clear();
  drivable_.reset();
  walkable_.reset();

  NavGeometry drive, walk;
  for (NavSurface* s : engine_->findObjectsOfType<NavSurface>()) {
    if (!s->enabled() || (!s->drivable && !s->walkable)) continue;
    NavGeometry world;
    std::string why;
    if (!s->appendWorld(world, why)) {
      logWarning("NavSurface on '" + s->object().path() + "' skipped: " + why);
      continue;
    }
    if (s->drivable) drive.append(world);
    if (s->walkable) walk.append(world);
  }
  if (!drive.empty())
    drivable_ = NavMesh::build(drive, drivableSettings, cacheDir_, sceneName_ + "-drivable");
  if (!walk.empty())
    walkable_ = NavMesh::build(walk, walkableSettings, cacheDir_, sceneName_ + "-walkable");
  ready_ = true;
  logInfo("navigation for scene '" + sceneName_ + "': drivable " + describeMesh(drivable()) +
          ", walkable " + describeMesh(walkable()));
}

NavPath NavSystem::findPath(const glm::vec3& from, const glm::vec3& to, NavKind kind,
                            NavAreaMask areaMask) {
  if (NavMesh* m = mesh(kind)) return m->findPath(from, to, areaMask);
  if (warnedMissing_.insert(kind).second)
    logWarning(std::string("no ") + kindName(kind) + " navmesh in scene '" + sceneName_ +
               "': paths fail");
  return {};
}

}  // namespace cb
