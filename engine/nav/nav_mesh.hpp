#pragma once
// A navigation mesh and its queries: paths as corner lists, the nearest point on the mesh, and
// straight-line walkability. Built by Recast in tiles, queried through Detour. Queries reuse one
// set of buffers, so a mesh is for the main thread only.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/nav/nav_build_settings.hpp"
#include "engine/nav/nav_geometry.hpp"
#include "engine/nav/nav_path.hpp"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace cb {

struct NavMeshData;

struct NavBuildInfo {
  bool fromCache = false;
  std::uint64_t contentHash = 0;    // of the geometry and the settings
  std::filesystem::path cacheFile;  // empty when no cache directory was given
  int tiles = 0;
  int polygons = 0;
  double seconds = 0;  // building, or loading and checking the cache file
};

class NavMesh {
 public:
  // Loads the mesh from `cacheDir` when a file of the same input is there and intact, otherwise
  // builds it and stores it there (no cache when `cacheDir` is empty). `label` names the file and
  // the log lines. Null, with one log line, when the geometry is invalid or has nothing walkable.
  static std::unique_ptr<NavMesh> build(const NavGeometry& geometry,
                                        const NavBuildSettings& settings = {},
                                        const std::filesystem::path& cacheDir = {},
                                        std::string_view label = "navmesh");
  ~NavMesh();
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  // The start must lie within the query extent of the mesh, or the path Fails. A target outside
  // the extent is snapped to the nearest polygon anywhere, and the path is then Partial.
  NavPath findPath(const glm::vec3& from, const glm::vec3& to,
                   NavAreaMask areaMask = kNavAllAreas) const;

  // The nearest point of the mesh within `maxDistance` (the query extent when 0).
  std::optional<glm::vec3> sampleNearest(const glm::vec3& point, float maxDistance = 0,
                                         NavAreaMask areaMask = kNavAllAreas) const;
  bool isOnMesh(const glm::vec3& point, float tolerance = 0.5f,
                NavAreaMask areaMask = kNavAllAreas) const;
  // Walks a straight line over the mesh from the point nearest `from`; a `from` off the mesh
  // counts as blocked at once.
  NavRaycastHit raycast(const glm::vec3& from, const glm::vec3& to,
                        NavAreaMask areaMask = kNavAllAreas) const;

  // Half sizes of the box searched around a query point; by default about an agent's reach.
  glm::vec3 queryExtent() const { return extent_; }
  void setQueryExtent(const glm::vec3& halfExtent) {
    extent_ = glm::max(halfExtent, glm::vec3(0.01f));
  }
  // Path cost per metre on an area (1 by default): the autopilot may shun some areas.
  void setAreaCost(NavArea area, float cost);
  float areaCost(NavArea area) const;

  const NavBuildSettings& settings() const { return settings_; }
  const NavBuildInfo& buildInfo() const { return info_; }
  glm::vec3 boundsMin() const { return boundsMin_; }
  glm::vec3 boundsMax() const { return boundsMax_; }

  // The Detour objects, for debug drawing and for measuring against raw queries.
  const dtNavMesh& detour() const;
  const dtNavMeshQuery& detourQuery() const;
  const dtQueryFilter& detourFilter(NavAreaMask areaMask) const;

 private:
  struct Detail;
  NavMesh(const NavBuildSettings& settings);
  bool adopt(NavMeshData& data, std::string& why);

  std::unique_ptr<Detail> d_;
  NavBuildSettings settings_;
  NavBuildInfo info_;
  glm::vec3 extent_{2.0f, 4.0f, 2.0f};
  glm::vec3 boundsMin_{0.0f}, boundsMax_{0.0f};
};

}  // namespace cb
