#pragma once
// The scene's navigation: when a scene has loaded, its NavSurface components (active, enabled,
// world-transformed) are gathered into a drivable and a walkable mesh, each built or taken from the
// disk cache. A scene without surfaces of a kind has no mesh of that kind; paths on it Fail and
// the first such query says so in the log.

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "engine/core/engine_system.hpp"
#include "engine/nav/nav_build_settings.hpp"
#include "engine/nav/nav_mesh.hpp"

namespace cb {

class Engine;

class NavSystem : public EngineSystem {
 public:
  // No cache when `cacheDir` is empty; the app passes a folder under the user's data directory.
  explicit NavSystem(std::filesystem::path cacheDir = {});
  ~NavSystem() override;

  NavBuildSettings drivableSettings = NavBuildSettings::vehicle();
  NavBuildSettings walkableSettings = NavBuildSettings::walker();

  // The surfaces are gathered once the scene is built, and each mesh is built (or read from the
  // cache) in a load stage of its own, before the scene's behaviours wake.
  std::vector<SceneStage> sceneBuilt(Scene& scene) override;
  void sceneLoaded(Scene& scene) override;
  void sceneUnloading(Scene& scene) override;
  // Gathers the surfaces again and rebuilds (after surfaces were added or moved at run time).
  void rebuild();

  // True once the active scene's meshes are there (or known to be absent).
  bool ready() const { return ready_; }
  NavMesh* drivable() const { return drivable_.get(); }
  NavMesh* walkable() const { return walkable_.get(); }
  NavMesh* mesh(NavKind kind) const { return kind == NavKind::Drivable ? drivable() : walkable(); }
  NavPath findPath(const glm::vec3& from, const glm::vec3& to, NavKind kind,
                   NavAreaMask areaMask = kNavAllAreas);
  const std::filesystem::path& cacheDir() const { return cacheDir_; }

 private:
  void build(Scene& scene);
  // The active surfaces' triangles, by kind.
  void gather(Scene& scene, NavGeometry& drive, NavGeometry& walk);
  std::unique_ptr<NavMesh> buildMesh(const NavGeometry& geometry, NavKind kind) const;
  void logMeshes() const;

  std::filesystem::path cacheDir_;
  Engine* engine_ = nullptr;
  std::string sceneName_;
  std::unique_ptr<NavMesh> drivable_, walkable_;
  std::set<NavKind> warnedMissing_;
  bool ready_ = false;
};

}  // namespace cb
