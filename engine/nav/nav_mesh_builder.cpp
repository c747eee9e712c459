/*
 * Cuts the world into square tiles on the xz plane and runs the Recast pipeline on each, giving
 * Detour tile data. configure() checks the settings and fixes the grid, bucketTriangles() copies
 * to each tile the triangles it needs, run() builds the tiles on worker threads and collect()
 * gathers them; each step relies on the one before. Workers share only read-only state and write
 * only to the job they took, so the jobs need no lock. An error is kept in its job until collect()
 * reports it.
 */
#include "engine/nav/nav_mesh_builder.hpp"

#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <thread>

namespace cb {

namespace {

static_assert(sizeof(glm::vec3) == 3 * sizeof(float), "Recast reads the vertices as packed floats");

// Keeps Recast's first error so the build can say why it failed.
class BuildContext : public rcContext {
 public:
  // Recast passes messages to doLog only while logging is on, so it is enabled here and just the
  // timers are turned off.
  BuildContext() : rcContext(true) { enableTimer(false); }
  std::string firstError;

 protected:
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    if (category == RC_LOG_ERROR && firstError.empty())
      firstError.assign(msg, static_cast<std::size_t>(len));
  }
};

struct HeightfieldFree {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactFree {
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourFree {
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshFree {
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailFree {
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// Smallest power of two not below v: 5 gives 8, and 0 or 1 gives 1.
int nextPow2(int v) {
  int p = 1;
  while (p < v) p <<= 1;
  return p;
}

// Rounds down: 8 gives 3 and 9 gives 3 too. The tile count goes through nextPow2 first, so that
// the bits cover every tile.
int ilog2(int v) {
  int r = 0;
  while ((1 << (r + 1)) <= v) ++r;
  return r;
}

// The input and the outcome of one tile. When both `result` and `error` are empty after the run,
// the tile has nothing to walk on, which is no failure.
struct TileJob {
  int x = 0, z = 0;
  std::vector<int> tris;  // three vertex indices per triangle
  std::vector<unsigned char> areas;
  NavTileData result;
  std::string error;
};

class TiledBuild {
 public:
  TiledBuild(const NavGeometry& g, const NavBuildSettings& s) : geometry_(g), settings_(s) {}

  bool configure(std::string& error) {
    const auto& s = settings_;
    // Written as a negated comparison so that a NaN setting is refused too.
    if (!(s.cellSize > 0.01f) || !(s.cellHeight > 0.01f))
      return fail(error, "cell size and height must be above 1 cm");
    if (s.tileSize < 8 || s.tileSize > 1024) return fail(error, "tile size must be 8..1024 cells");
    if (s.vertsPerPoly < 3 || s.vertsPerPoly > DT_VERTS_PER_POLYGON)
      return fail(error, "verts per polygon must be 3..6");
    if (!(s.agentRadius >= 0) || !(s.agentHeight > 0) || !(s.agentMaxClimb >= 0))
      return fail(error, "agent sizes must not be negative");

    geometry_.bounds(bmin_, bmax_);
    cfg_ = rcConfig{};
    cfg_.cs = s.cellSize;
    cfg_.ch = s.cellHeight;
    cfg_.walkableSlopeAngle = s.agentMaxSlope;
    // Height and radius round up and climb rounds down, so the voxel agent is never more able than
    // the real one. With 0.25 cells in height, an agent 1.8 tall needs 8 cells and a climb of 0.6
    // gives 2.
    cfg_.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    cfg_.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
    cfg_.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    cfg_.maxEdgeLen = static_cast<int>(s.edgeMaxLength / s.cellSize);
    cfg_.maxSimplificationError = s.edgeMaxError;
    // The setting is the side of a square in cells and Recast wants its area: 8 becomes 64.
    cfg_.minRegionArea = static_cast<int>(s.regionMinSize * s.regionMinSize);
    cfg_.mergeRegionArea = static_cast<int>(s.regionMergeSize * s.regionMergeSize);
    cfg_.maxVertsPerPoly = s.vertsPerPoly;
    cfg_.tileSize = s.tileSize;
    // The border lets each tile see the geometry its agent radius erodes against, so tiles
    // meet without seams.
    cfg_.borderSize = cfg_.walkableRadius + 3;
    cfg_.width = cfg_.tileSize + cfg_.borderSize * 2;
    cfg_.height = cfg_.tileSize + cfg_.borderSize * 2;
    // A distance of 0 turns off Recast's extra height samples inside polygons. Otherwise the
    // setting counts cells: 6 with cells of 0.3 samples every 1.8.
    cfg_.detailSampleDist = s.detailSampleDistance < 0.9f ? 0 : s.cellSize * s.detailSampleDistance;
    cfg_.detailSampleMaxError = s.cellHeight * s.detailSampleMaxError;
    if (cfg_.walkableHeight < 3)
      return fail(error, "agent height must be at least three cell heights");

    int gridW = 0, gridH = 0;
    rcCalcGridSize(&bmin_.x, &bmax_.x, cfg_.cs, &gridW, &gridH);
    tileWorld_ = static_cast<float>(cfg_.tileSize) * cfg_.cs;
    // Rounds up so that a partly filled last tile counts: 130 cells with tiles of 64 make (130 +
    // 63) / 64 = 3. The minimum of 1 covers geometry with no width.
    tilesX_ = std::max(1, (gridW + cfg_.tileSize - 1) / cfg_.tileSize);
    tilesZ_ = std::max(1, (gridH + cfg_.tileSize - 1) / cfg_.tileSize);
    // Detour packs the tile, the polygon and a salt into a 32-bit reference: 22 bits for the
    // first two, at most 14 of them for tiles.
    int tileBits = ilog2(nextPow2(tilesX_ * tilesZ_));
    if (tileBits > 14)
      return fail(error, "too many tiles for 32-bit polygon references: raise the tile size");
    // Tiles take the bits they need and polygons get the rest. A grid of 3 by 5 has 15 tiles,
    // rounded up to 16, so 4 bits for tiles and 18 for polygons, or 262144 in each tile.
    polyBits_ = 22 - tileBits;
    params_ = dtNavMeshParams{};
    // The tile grid starts at the low corner of the geometry. buildTile places its boxes from the
    // same corner, and the two must agree or tiles would land in the wrong place.
    params_.orig[0] = bmin_.x;
    params_.orig[1] = bmin_.y;
    params_.orig[2] = bmin_.z;
    params_.tileWidth = tileWorld_;
    params_.tileHeight = tileWorld_;
    params_.maxTiles = 1 << tileBits;
    params_.maxPolys = 1 << polyBits_;
    return true;
  }

  // Each tile gets the triangles whose footprint touches it or its border.
  void bucketTriangles() {
    jobs_.resize(static_cast<std::size_t>(tilesX_ * tilesZ_));
    for (int z = 0; z < tilesZ_; ++z)
      for (int x = 0; x < tilesX_; ++x) {
        auto& j = jobs_[static_cast<std::size_t>(z * tilesX_ + x)];
        j.x = x;
        j.z = z;
      }
    const float border = static_cast<float>(cfg_.borderSize) * cfg_.cs;
    const auto& v = geometry_.vertices;
    const auto& idx = geometry_.indices;
    for (std::size_t t = 0; t < geometry_.areas.size(); ++t) {
      const glm::vec3& a = v[idx[t * 3]];
      const glm::vec3& b = v[idx[t * 3 + 1]];
      const glm::vec3& c = v[idx[t * 3 + 2]];
      glm::vec3 lo = glm::min(a, glm::min(b, c)), hi = glm::max(a, glm::max(b, c));
      // With tiles 19.2 wide and a border of 1.5, a triangle from 18 to 19 covers 16.5 to 20.5 and
      // goes to tiles 0 and 1. The test uses the bounding box, so a slanted triangle may also
      // reach tiles it doesn't touch.
      int x0 = tileIndex(lo.x - border - bmin_.x, tilesX_),
          x1 = tileIndex(hi.x + border - bmin_.x, tilesX_);
      int z0 = tileIndex(lo.z - border - bmin_.z, tilesZ_),
          z1 = tileIndex(hi.z + border - bmin_.z, tilesZ_);
      for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
          auto& j = jobs_[static_cast<std::size_t>(z * tilesX_ + x)];
          j.tris.insert(j.tris.end(),
                        {static_cast<int>(idx[t * 3]), static_cast<int>(idx[t * 3 + 1]),
                         static_cast<int>(idx[t * 3 + 2])});
          // The areas are copied for each tile because buildTile overwrites them for steep
          // triangles; the input geometry must stay as it is.
          j.areas.push_back(geometry_.areas[t]);
        }
    }
  }

  void run() {
    // hardware_concurrency may return 0 when it doesn't know; the clamp below turns that into one
    // thread and also keeps the pool no larger than the number of tiles.
    int threads = settings_.threads > 0 ? settings_.threads
                                        : static_cast<int>(std::thread::hardware_concurrency());
    threads = std::clamp(threads, 1, std::max(1, static_cast<int>(jobs_.size())));
    std::atomic<std::size_t> next{0};
    auto work = [&] {
      BuildContext ctx;
      // fetch_add gives every index to exactly one worker, and a thread that finishes early simply
      // takes the next tile. The vector must not change size while this runs.
      for (std::size_t i; (i = next.fetch_add(1)) < jobs_.size();) {
        ctx.firstError.clear();
        buildTile(ctx, jobs_[i]);
      }
    };
    if (threads == 1) {
      work();
      return;
    }
    std::vector<std::thread> pool;
    pool.reserve(static_cast<std::size_t>(threads));
    for (int i = 0; i < threads; ++i) pool.emplace_back(work);
    // The workers use `next` and `work` by reference, so all of them must end before this function
    // returns. Joining also makes their results visible to collect().
    for (auto& t : pool) t.join();
  }

  bool collect(NavMeshData& out, std::string& error) {
    out.params = params_;
    out.tiles.clear();
    // Goes in grid order, not in the order the threads finished, so the tile list and the error
    // reported don't depend on timing. One failed tile discards the whole build.
    for (auto& j : jobs_) {
      if (!j.error.empty()) {
        error = "tile " + std::to_string(j.x) + "," + std::to_string(j.z) + ": " + j.error;
        out.tiles.clear();
        return false;
      }
      if (j.result) out.tiles.push_back(std::move(j.result));
    }
    return true;
  }

 private:
  static bool fail(std::string& error, const char* why) {
    error = why;
    return false;
  }

  int tileIndex(float offset, int count) const {
    // Rounds down and then clamps, so the border of an edge tile, which reaches outside the grid,
    // falls back to that tile: an offset of -1.5 gives -1, then 0.
    return std::clamp(static_cast<int>(std::floor(offset / tileWorld_)), 0, count - 1);
  }

  void buildTile(BuildContext& ctx, TileJob& job) const {
    if (job.areas.empty()) return;
    rcConfig cfg = cfg_;
    const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
    // The box is the tile plus its border on each side. With 64 cells of 0.3 and a border of 5,
    // tile 1 runs from 17.7 to 39.9 past the origin, which is 74 cells and matches cfg.width.
    cfg.bmin[0] = bmin_.x + static_cast<float>(job.x) * tileWorld_ - border;
    cfg.bmin[1] = bmin_.y;
    cfg.bmin[2] = bmin_.z + static_cast<float>(job.z) * tileWorld_ - border;
    cfg.bmax[0] = bmin_.x + static_cast<float>(job.x + 1) * tileWorld_ + border;
    // Flat ground has the same lowest and highest y; the agent's height on top keeps the box from
    // being flat.
    cfg.bmax[1] = bmax_.y + settings_.agentHeight;
    cfg.bmax[2] = bmin_.z + static_cast<float>(job.z + 1) * tileWorld_ + border;

    auto failed = [&](const char* step) {
      job.error = std::string(step) + (ctx.firstError.empty() ? "" : ": " + ctx.firstError);
    };
    const float* verts = &geometry_.vertices[0].x;
    const int nv = static_cast<int>(geometry_.vertices.size());
    const int nt = static_cast<int>(job.areas.size());

    std::unique_ptr<rcHeightfield, HeightfieldFree> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                       cfg.cs, cfg.ch))
      return failed("heightfield");
    // Steeper than the agent can go becomes solid; every other triangle keeps its own area.
    rcClearUnwalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nv, job.tris.data(), nt,
                               job.areas.data());
    if (!rcRasterizeTriangles(&ctx, verts, nv, job.tris.data(), job.areas.data(), nt, *solid,
                              cfg.walkableClimb))
      return failed("rasterize");
    job.tris = {};
    job.areas = {};
    // This filter can make low obstacles walkable again, while the next two only take walkable
    // spans away. It runs first so that they also judge what it restored.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, CompactFree> chf(rcAllocCompactHeightfield());
    if (!chf ||
        !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
      return failed("compact heightfield");
    solid.reset();
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return failed("erode");
    // The regions grow from this distance field, and it must be measured after the erosion to
    // match the area that is left.
    if (!rcBuildDistanceField(&ctx, *chf)) return failed("distance field");
    if (!rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
      return failed("regions");

    std::unique_ptr<rcContourSet, ContourFree> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
      return failed("contours");
    // Nothing walkable is left, so the tile ends with neither data nor error. The check for zero
    // polygons below does the same.
    if (cset->nconts == 0) return;
    std::unique_ptr<rcPolyMesh, PolyMeshFree> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh))
      return failed("polygons");
    std::unique_ptr<rcPolyMeshDetail, DetailFree> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist,
                                         cfg.detailSampleMaxError, *dmesh))
      return failed("detail mesh");
    // Released only now because the detail mesh reads its heights from the compact heightfield.
    chf.reset();
    cset.reset();
    if (pmesh->npolys == 0) return;
    // Polygons store their vertex indices in 16 bits.
    if (pmesh->nverts >= 0xffff)
      return failed("more than 65535 vertices in a tile: lower the tile size");
    if (pmesh->npolys > (1 << polyBits_)) {
      job.error = "more polygons in a tile than references can address: lower the tile size";
      return;
    }

    // A polygon's flag is the bit of its area, so an area mask is the query's include flags.
    std::vector<unsigned short> flags(static_cast<std::size_t>(pmesh->npolys));
    for (int i = 0; i < pmesh->npolys; ++i)
      flags[static_cast<std::size_t>(i)] = navAreaBit(pmesh->areas[i]);

    dtNavMeshCreateParams p{};
    p.verts = pmesh->verts;
    p.vertCount = pmesh->nverts;
    p.polys = pmesh->polys;
    p.polyAreas = pmesh->areas;
    p.polyFlags = flags.data();
    p.polyCount = pmesh->npolys;
    p.nvp = pmesh->nvp;
    p.detailMeshes = dmesh->meshes;
    p.detailVerts = dmesh->verts;
    p.detailVertsCount = dmesh->nverts;
    p.detailTris = dmesh->tris;
    p.detailTriCount = dmesh->ntris;
    // Detour takes the agent in world units, unlike the cell counts in cfg.
    p.walkableHeight = settings_.agentHeight;
    p.walkableRadius = settings_.agentRadius;
    p.walkableClimb = settings_.agentMaxClimb;
    p.tileX = job.x;
    // Detour calls the second grid axis y; in the world it is z.
    p.tileY = job.z;
    p.tileLayer = 0;
    rcVcopy(p.bmin, pmesh->bmin);
    rcVcopy(p.bmax, pmesh->bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&p, &data, &size)) return failed("tile data");
    // dtCreateNavMeshData allocates the block, and the job's result takes it over. It later moves
    // through collect() into NavMeshData.
    job.result = NavTileData(data, size);
  }

  // Both are references, so the geometry and settings must outlive this object and stay unchanged
  // while the workers read them.
  const NavGeometry& geometry_;
  const NavBuildSettings& settings_;
  glm::vec3 bmin_{0.0f}, bmax_{0.0f};
  rcConfig cfg_{};
  dtNavMeshParams params_{};
  float tileWorld_ = 1;
  int tilesX_ = 1, tilesZ_ = 1;
  int polyBits_ = 0;
  std::vector<TileJob> jobs_;
};

}  // namespace

// Returns true with no tiles for empty geometry or when nothing is walkable, so callers must check
// the tile list as well as the result.
bool buildNavMeshData(const NavGeometry& geometry, const NavBuildSettings& settings,
                      NavMeshData& out, std::string& error) {
  out = NavMeshData{};
  const char* reason = nullptr;
  // Must come before everything else: the later steps index the vertices without checks.
  if (!geometry.valid(&reason)) {
    error = reason;
    return false;
  }
  if (geometry.empty()) return true;
  TiledBuild build(geometry, settings);
  if (!build.configure(error)) return false;
  build.bucketTriangles();
  build.run();
  return build.collect(out, error);
}

}  // namespace cb
