/*
 * Turns geometry into a Detour mesh, from a cache file or a fresh build, and answers queries on
 * it. Both sources fill a NavMeshData, which adopt() moves tile by tile into Detour while it
 * gathers bounds and counts. Queries first snap their start to a polygon through Detail::nearest,
 * then run Detour from that polygon with the same area mask. They are const but write to the
 * filter and buffers in Detail, so two must not run at once.
 */
#include "engine/nav/nav_mesh.hpp"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cfloat>
#include <chrono>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/nav/nav_cache.hpp"
#include "engine/nav/nav_mesh_builder.hpp"

namespace cb {

namespace {

// A route across the city crosses a few hundred polygons; these leave room for detours.
constexpr int kMaxNodes = 8192;
// Size of the polygon buffer that findPath and raycast share. A route that needs more polygons
// stops short of its end and comes out as Partial.
constexpr int kMaxPathPolys = 2048;
constexpr int kMaxCorners = 512;

struct NavMeshFree {
  void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
};
struct QueryFree {
  void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
};

glm::vec3 toVec(const float* p) { return {p[0], p[1], p[2]}; }

double secondsSince(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

// The query holds a plain pointer to the mesh. Being declared after it, it is destroyed first,
// while the mesh still exists.
struct NavMesh::Detail {
  std::unique_ptr<dtNavMesh, NavMeshFree> mesh;
  std::unique_ptr<dtNavMeshQuery, QueryFree> query;
  mutable dtQueryFilter filter;
  mutable std::vector<dtPolyRef> polys = std::vector<dtPolyRef>(kMaxPathPolys);
  mutable std::vector<float> corners = std::vector<float>(kMaxCorners * 3);

  // Rewrites the one shared filter, so a returned reference carries the mask of the latest call.
  // The area costs live in the same filter and are not touched here.
  const dtQueryFilter& filterFor(NavAreaMask mask) const {
    filter.setIncludeFlags(mask);
    filter.setExcludeFlags(0);
    return filter;
  }

  // Returns 0 both when Detour fails and when no polygon of the mask lies in the box; `snapped`
  // then keeps its old value, so callers must test the reference first.
  dtPolyRef nearest(const glm::vec3& p, const glm::vec3& extent, NavAreaMask mask,
                    glm::vec3& snapped, bool* over = nullptr) const {
    dtPolyRef ref = 0;
    float pt[3] = {p.x, p.y, p.z};
    bool overPoly = false;
    if (dtStatusFailed(
            query->findNearestPoly(&p.x, &extent.x, &filterFor(mask), &ref, pt, &overPoly)))
      return 0;
    if (ref) snapped = toVec(pt);
    if (over) *over = overPoly;
    return ref;
  }
};

NavMesh::NavMesh(const NavBuildSettings& settings)
    : d_(std::make_unique<Detail>()), settings_(settings) {
  // The sideways reach grows with the agent but stays at least 2: a radius of 0.5 gives 2, a
  // radius of 1 gives 3.
  float reach = std::max(2.0f, settings.agentRadius * 2 + 1);
  extent_ = {reach, std::max(2.0f, settings.agentHeight), reach};
}

NavMesh::~NavMesh() = default;

std::unique_ptr<NavMesh> NavMesh::build(const NavGeometry& geometry,
                                        const NavBuildSettings& settings,
                                        const std::filesystem::path& cacheDir,
                                        std::string_view label) {
  auto t0 = std::chrono::steady_clock::now();
  std::string name(label);
  const char* reason = nullptr;
  if (!geometry.valid(&reason)) {
    logError("navmesh '" + name + "': bad geometry (" + reason + ")");
    return nullptr;
  }
  if (geometry.empty()) {
    logWarning("navmesh '" + name + "': no geometry, no mesh");
    return nullptr;
  }

  std::unique_ptr<NavMesh> mesh(new NavMesh(settings));
  mesh->info_.contentHash = navContentHash(geometry, settings);
  if (!cacheDir.empty())
    mesh->info_.cacheFile = navCacheFile(cacheDir, label, mesh->info_.contentHash);
  const auto& file = mesh->info_.cacheFile;

  NavMeshData data;
  std::string why;
  if (!file.empty()) {
    switch (readNavCache(file, mesh->info_.contentHash, data, why)) {
      case NavCacheRead::Loaded:
        if (mesh->adopt(data, why)) {
          mesh->info_.fromCache = true;
          mesh->info_.seconds = secondsSince(t0);
          logDebug("navmesh '" + name + "' loaded from " + file.string());
          return mesh;
        }
        logWarning("navmesh cache " + file.string() + " is invalid (" + why + "); rebuilding");
        mesh.reset(new NavMesh(settings));
        mesh->info_.contentHash = navContentHash(geometry, settings);
        mesh->info_.cacheFile = file;
        break;
      case NavCacheRead::Invalid:
        logWarning("navmesh cache " + file.string() + " is invalid (" + why + "); rebuilding");
        break;
      case NavCacheRead::Missing:
        break;
    }
  }

  if (!buildNavMeshData(geometry, settings, data, why)) {
    logError("navmesh '" + name + "': build failed (" + why + ")");
    return nullptr;
  }
  // Tiles without walkable ground produce no data, so a build can succeed and still hold no tiles.
  if (data.tiles.empty()) {
    logWarning("navmesh '" + name + "': nothing walkable in the geometry, no mesh");
    return nullptr;
  }
  if (!file.empty()) {
    // The file is written before adopt(), which hands the tile memory to Detour and empties
    // `data`. A failed write costs only the cache; the mesh is still returned.
    if (writeNavCache(file, mesh->info_.contentHash, data, why)) {
      pruneNavCache(file);
    } else {
      logWarning("navmesh '" + name + "': not cached (" + why + ")");
    }
  }
  if (!mesh->adopt(data, why)) {
    logError("navmesh '" + name + "': " + why);
    return nullptr;
  }
  mesh->info_.seconds = secondsSince(t0);
  logInfo("navmesh '" + name + "' built: " + std::to_string(mesh->info_.tiles) + " tiles, " +
          std::to_string(mesh->info_.polygons) + " polygons");
  return mesh;
}

// Moves the tiles out of `data` into a new Detour mesh. On failure the object is left half filled,
// so build() must not return it.
bool NavMesh::adopt(NavMeshData& data, std::string& why) {
  d_->mesh.reset(dtAllocNavMesh());
  d_->query.reset(dtAllocNavMeshQuery());
  if (!d_->mesh || !d_->query || dtStatusFailed(d_->mesh->init(&data.params))) {
    why = "cannot set up the mesh";
    return false;
  }
  // An inverted box, so the first tile sets both corners.
  boundsMin_ = glm::vec3(FLT_MAX);
  boundsMax_ = glm::vec3(-FLT_MAX);
  info_.tiles = 0;
  info_.polygons = 0;
  for (auto& tile : data.tiles) {
    const dtMeshHeader* header = reinterpret_cast<const dtMeshHeader*>(tile.data());
    // The mesh frees an added tile's data; a rejected tile stays ours.
    if (dtStatusFailed(
            d_->mesh->addTile(tile.mutableData(), tile.size(), DT_TILE_FREE_DATA, 0, nullptr))) {
      why = "a tile was rejected";
      return false;
    }
    // Gives up ownership now that the mesh will free the memory; without this it would be freed
    // twice. `header` points into that same memory and stays readable.
    tile.release();
    boundsMin_ = glm::min(boundsMin_, toVec(header->bmin));
    boundsMax_ = glm::max(boundsMax_, toVec(header->bmax));
    info_.tiles++;
    info_.polygons += header->polyCount;
  }
  data.tiles.clear();
  if (dtStatusFailed(d_->query->init(d_->mesh.get(), kMaxNodes))) {
    why = "cannot set up the query";
    return false;
  }
  return true;
}

NavPath NavMesh::findPath(const glm::vec3& from, const glm::vec3& to, NavAreaMask areaMask) const {
  NavPath path;
  glm::vec3 start{0.0f}, end{0.0f};
  dtPolyRef startRef = d_->nearest(from, extent_, areaMask, start);
  if (!startRef) return path;

  bool complete = true;
  dtPolyRef endRef = d_->nearest(to, extent_, areaMask, end);
  if (!endRef) {
    // Off the mesh: widen the search until it spans the whole mesh as seen from the target.
    complete = false;
    glm::vec3 centre = (boundsMin_ + boundsMax_) * 0.5f;
    // Half sizes of a box around the target that holds the whole mesh. For a mesh from x = 0 to
    // 100 and a target at x = 300 this is 250 + 50 + 1 = 301, and a start of 2 grows through 8, 32
    // and 128 to 301.
    glm::vec3 needed = glm::abs(to - centre) + (boundsMax_ - boundsMin_) * 0.5f + glm::vec3(1.0f);
    glm::vec3 extent = extent_;
    while (!endRef) {
      extent = glm::min(extent * 4.0f, needed);
      endRef = d_->nearest(to, extent, areaMask, end);
      // The minimum copies `needed` exactly once every axis has reached it, so the comparison is
      // reliable and the loop ends even when the mask matches nothing.
      if (extent == needed) break;
    }
    if (!endRef) return path;
  }

  const dtQueryFilter& filter = d_->filterFor(areaMask);
  int polyCount = 0;
  dtStatus status = d_->query->findPath(startRef, endRef, &start.x, &end.x, &filter,
                                        d_->polys.data(), &polyCount, kMaxPathPolys);
  if (dtStatusFailed(status) || polyCount == 0) return path;
  // Detour reports success for a path that stops early, so only the last polygon tells whether the
  // target was reached.
  if (d_->polys[static_cast<std::size_t>(polyCount - 1)] != endRef) {
    // Cut off (an island) or out of search nodes: end at the reachable point nearest the target.
    complete = false;
    float closest[3];
    if (dtStatusSucceed(d_->query->closestPointOnPoly(
            d_->polys[static_cast<std::size_t>(polyCount - 1)], &end.x, closest, nullptr)))
      end = toVec(closest);
  }

  int cornerCount = 0;
  // Pulls the polygon corridor tight into corner points, three floats each in the shared buffer.
  status =
      d_->query->findStraightPath(&start.x, &end.x, d_->polys.data(), polyCount, d_->corners.data(),
                                  nullptr, nullptr, &cornerCount, kMaxCorners);
  if (dtStatusFailed(status) || cornerCount == 0) return path;
  // This bit comes with a success status: the corners that fitted are valid, but the list ends
  // before the target.
  if (status & DT_BUFFER_TOO_SMALL) complete = false;
  path.corners.reserve(static_cast<std::size_t>(cornerCount));
  for (int i = 0; i < cornerCount; ++i)
    path.corners.push_back(toVec(&d_->corners[static_cast<std::size_t>(i) * 3]));
  path.status = complete ? NavPathStatus::Complete : NavPathStatus::Partial;
  return path;
}

std::optional<glm::vec3> NavMesh::sampleNearest(const glm::vec3& point, float maxDistance,
                                                NavAreaMask areaMask) const {
  glm::vec3 extent = maxDistance > 0 ? glm::vec3(maxDistance) : extent_;
  glm::vec3 snapped{0.0f};
  if (!d_->nearest(point, extent, areaMask, snapped)) return std::nullopt;
  // The search box reaches farther at its corners than `maxDistance`. With a limit of 2, a point
  // 1.5 away on both x and z lies in the box but is 2.12 away, so it is refused.
  if (maxDistance > 0 && glm::distance(point, snapped) > maxDistance) return std::nullopt;
  return snapped;
}

bool NavMesh::isOnMesh(const glm::vec3& point, float tolerance, NavAreaMask areaMask) const {
  // A tolerance of 0 would make sampleNearest use the full query extent, so it is raised to a
  // millimetre.
  return sampleNearest(point, std::max(tolerance, 0.001f), areaMask).has_value();
}

NavRaycastHit NavMesh::raycast(const glm::vec3& from, const glm::vec3& to,
                               NavAreaMask areaMask) const {
  NavRaycastHit hit;
  glm::vec3 start{0.0f};
  dtPolyRef startRef = d_->nearest(from, extent_, areaMask, start);
  if (!startRef) {
    hit.hit = true;
    hit.fraction = 0;
    hit.position = from;
    return hit;
  }
  float t = 0;
  float normal[3] = {0, 0, 0};
  int visited = 0;
  dtStatus status = d_->query->raycast(startRef, &start.x, &to.x, &d_->filterFor(areaMask), &t,
                                       normal, d_->polys.data(), &visited, kMaxPathPolys);
  if (dtStatusFailed(status)) {
    hit.hit = true;
    hit.fraction = 0;
    hit.position = start;
    return hit;
  }
  // Detour sets t to FLT_MAX when the ray meets no wall. The end is then `to` as given, not
  // snapped to the mesh height.
  if (t == FLT_MAX) {
    hit.position = to;
    return hit;
  }
  hit.hit = true;
  hit.fraction = t;
  // The fraction runs from the snapped start, not from `from`: a start at x = 0, a target at x =
  // 10 and t = 0.25 give x = 2.5.
  hit.position = start + (to - start) * t;
  hit.normal = toVec(normal);
  return hit;
}

// Costs are not baked into the tiles, so a change counts from the next findPath and needs no
// rebuild. An area above the maximum is ignored.
void NavMesh::setAreaCost(NavArea area, float cost) {
  if (area <= kNavAreaMax) d_->filter.setAreaCost(area, std::max(cost, 0.01f));
}

float NavMesh::areaCost(NavArea area) const {
  return area <= kNavAreaMax ? d_->filter.getAreaCost(area) : 0;
}

const dtNavMesh& NavMesh::detour() const { return *d_->mesh; }
const dtNavMeshQuery& NavMesh::detourQuery() const { return *d_->query; }
// The reference is to the shared filter, so the next query with another mask changes what it
// accepts.
const dtQueryFilter& NavMesh::detourFilter(NavAreaMask areaMask) const {
  return d_->filterFor(areaMask);
}

}  // namespace cb
