// Navigation costs on a city-sized road grid (6 x 6 blocks of 100 m, roads 14 m wide):
//   RouteQuery/NavMesh  against  RouteQuery/RawDetour  — one route through our wrapper and the
//     same four Detour calls made directly, on the same endpoints; their ratio is the wrapper's
//     overhead.
//   Build/*/Cold  against  Build/*/FromCache — a full tiled Recast build against loading and
//     checking the cache file.

#include <benchmark/benchmark.h>

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <unistd.h>
#include <filesystem>
#include <random>

#include "engine/core/log.hpp"
#include "engine/nav/nav_mesh.hpp"

namespace cb {
namespace {

// Lays out flat road and pavement rectangles, turns them into navmeshes, and times route queries
// and mesh builds on them. Both query benchmarks use one road mesh, built on first use, and the
// same seeded endpoints, so their times differ by the way the query is made and not by the routes.
// The build benchmarks take their geometry ready-made from statics, so laying it out is not timed.
// They pass either no cache directory or one that was filled before the loop. The counters let a
// reader check that compared runs did equal work.
constexpr int kBlocks = 6;
constexpr float kBlock = 100;  // centre line to centre line
constexpr float kRoad = 14;
constexpr float kPavement = 4;
constexpr float kSegment = 10;  // roads come in pieces, as the city's road meshes do

float extentOfCity() { return kBlocks * kBlock; }

// Every road of the grid as a strip of flat pieces; crossings overlap, as placed road pieces do.
NavGeometry roads() {
  NavGeometry g;
  // Half a road width is added at both ends so the outermost crossings are full squares: each road
  // runs from -7 to 607 m.
  const float h = kRoad / 2, end = extentOfCity() + h;
  // Inclusive, since 6 blocks are bounded by 7 roads in each direction.
  for (int i = 0; i <= kBlocks; ++i) {
    float c = static_cast<float>(i) * kBlock;
    for (float s = -h; s < end; s += kSegment) {
      // 614 m does not divide evenly into 10 m pieces: the 62nd piece starts at 603 and is cut to
      // end at 607, not 613.
      float e = std::min(s + kSegment, end);
      g.addRect(s, c - h, e, c + h, 0);  // along x
      g.addRect(c - h, s, c + h, e, 0);  // along z
    }
  }
  return g;
}

// The pavements: a ring inside each block along its kerbs, 15 cm up.
NavGeometry pavements() {
  NavGeometry g;
  const float h = kRoad / 2;
  for (int bx = 0; bx < kBlocks; ++bx)
    for (int bz = 0; bz < kBlocks; ++bz) {
      // The block's inner edges, half a road in from the centre lines: block 0 spans 7 to 93 m.
      float x0 = static_cast<float>(bx) * kBlock + h, x1 = x0 + kBlock - kRoad;
      float z0 = static_cast<float>(bz) * kBlock + h, z1 = z0 + kBlock - kRoad;
      g.addRect(x0, z0, x1, z0 + kPavement, 0.15f);
      g.addRect(x0, z1 - kPavement, x1, z1, 0.15f);
      // The two side strips stop short of the first two, from 11 to 89 m in block 0, so the ring's
      // corners are not covered twice.
      g.addRect(x0, z0 + kPavement, x0 + kPavement, z1 - kPavement, 0.15f);
      g.addRect(x1 - kPavement, z0 + kPavement, x1, z1 - kPavement, 0.15f);
    }
  return g;
}

// The static is initialised once, on the first call, so callers must fetch the mesh before their
// timed loop or the build would count as query time.
NavMesh& cityRoads() {
  static std::unique_ptr<NavMesh> mesh = [] {
    Log::get().setEcho(false);
    return NavMesh::build(roads(), NavBuildSettings::vehicle());
  }();
  return *mesh;
}

// Seeded endpoints on road centre lines all over the grid, so routes run from a few blocks to
// right across the city.
std::vector<std::pair<glm::vec3, glm::vec3>> routes() {
  // A fixed seed gives both query benchmarks the same 256 pairs on every call.
  std::mt19937 rng(20240611);
  std::uniform_int_distribution<int> line(0, kBlocks);
  std::uniform_real_distribution<float> along(0, extentOfCity());
  auto point = [&] {
    float c = static_cast<float>(line(rng)) * kBlock;
    float a = along(rng);
    // The coin toss picks which axis the road follows; the other coordinate is a multiple of 100
    // m, so the point lies on a centre line.
    return rng() % 2 ? glm::vec3(a, 0, c) : glm::vec3(c, 0, a);
  };
  std::vector<std::pair<glm::vec3, glm::vec3>> out;
  for (int i = 0; i < 256; ++i) out.emplace_back(point(), point());
  return out;
}

void RouteQuery_NavMesh(benchmark::State& state) {
  NavMesh& mesh = cityRoads();
  auto pairs = routes();
  std::size_t i = 0, corners = 0, complete = 0;
  for (auto _ : state) {
    // Wraps round after 256 routes, so a long run repeats the same mix instead of running off the
    // list.
    const auto& [from, to] = pairs[i++ % pairs.size()];
    NavPath path = mesh.findPath(from, to);
    corners += path.corners.size();
    complete += path.status == NavPathStatus::Complete;
    benchmark::DoNotOptimize(path.corners.data());
  }
  state.counters["corners"] =
      benchmark::Counter(static_cast<double>(corners), benchmark::Counter::kAvgIterations);
  // The sum is divided by the iteration count, so this reads as the share of complete routes, from
  // 0 to 1.
  state.counters["complete"] =
      benchmark::Counter(static_cast<double>(complete), benchmark::Counter::kAvgIterations);
}
BENCHMARK(RouteQuery_NavMesh);

void RouteQuery_RawDetour(benchmark::State& state) {
  NavMesh& mesh = cityRoads();
  const dtNavMeshQuery& query = mesh.detourQuery();
  const dtQueryFilter& filter = mesh.detourFilter(kNavAllAreas);
  const glm::vec3 extent = mesh.queryExtent();
  auto pairs = routes();
  // Allocated once, outside the loop, so the direct calls pay for no allocation here. The sizes
  // must match the limits of 2048 polygons and 512 corners (three floats each) passed below, since
  // Detour writes up to those limits.
  std::vector<dtPolyRef> polys(2048);
  std::vector<float> straight(512 * 3);
  std::size_t i = 0, corners = 0, complete = 0;
  for (auto _ : state) {
    const auto& [from, to] = pairs[i++ % pairs.size()];
    dtPolyRef startRef = 0, endRef = 0;
    float start[3], end[3];
    // Detour takes points as three consecutive floats, which is how the vector's x, y and z are
    // read here.
    query.findNearestPoly(&from.x, &extent.x, &filter, &startRef, start);
    query.findNearestPoly(&to.x, &extent.x, &filter, &endRef, end);
    int polyCount = 0, cornerCount = 0;
    dtStatus s =
        query.findPath(startRef, endRef, start, end, &filter, polys.data(), &polyCount, 2048);
    query.findStraightPath(start, end, polys.data(), polyCount, straight.data(), nullptr, nullptr,
                           &cornerCount, 512);
    corners += static_cast<std::size_t>(cornerCount);
    // Detour also reports success for a path that stops short of the goal, so the partial flag has
    // to be ruled out separately.
    complete += dtStatusSucceed(s) && !(s & DT_PARTIAL_RESULT);
    benchmark::DoNotOptimize(straight.data());
  }
  state.counters["corners"] =
      benchmark::Counter(static_cast<double>(corners), benchmark::Counter::kAvgIterations);
  state.counters["complete"] =
      benchmark::Counter(static_cast<double>(complete), benchmark::Counter::kAvgIterations);
}
BENCHMARK(RouteQuery_RawDetour);

// A scratch directory that lives as long as the object. The process id in its name keeps two
// benchmark processes running at once out of each other's cache files.
struct CacheDir {
  std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("cb_bench_nav_" + std::to_string(::getpid()));
  CacheDir() { std::filesystem::create_directories(path); }
  ~CacheDir() {
    // With an error code the removal reports failure instead of throwing, which would end the
    // program from inside a destructor.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

// Works on its own copy, so the caller's settings keep their thread count.
NavBuildSettings withThreads(NavBuildSettings s, int threads) {
  s.threads = threads;
  return s;
}

void buildCold(benchmark::State& state, const NavGeometry& geometry,
               const NavBuildSettings& settings) {
  Log::get().setEcho(false);
  int tiles = 0, polygons = 0;
  for (auto _ : state) {
    // The mesh dies at the end of each iteration, so freeing it is part of the measured time.
    auto mesh = NavMesh::build(geometry, settings);
    if (!mesh) return state.SkipWithError("no mesh");
    tiles = mesh->buildInfo().tiles;
    polygons = mesh->buildInfo().polygons;
  }
  state.counters["tiles"] = tiles;
  state.counters["polygons"] = polygons;
  state.counters["triangles"] = static_cast<double>(geometry.triangleCount());
}

void buildFromCache(benchmark::State& state, const NavGeometry& geometry,
                    const NavBuildSettings& settings) {
  Log::get().setEcho(false);
  CacheDir dir;
  // Fills the cache before timing starts. The geometry, settings, directory and name must be the
  // same as in the loop, so that the timed calls find this file.
  if (!NavMesh::build(geometry, settings, dir.path, "city")) return state.SkipWithError("no mesh");
  for (auto _ : state) {
    auto mesh = NavMesh::build(geometry, settings, dir.path, "city");
    // Stops the run if a mesh was built afresh, which would otherwise pass a full build's time off
    // as a cache load.
    if (!mesh || !mesh->buildInfo().fromCache)
      return state.SkipWithError("not loaded from the cache");
  }
  std::error_code ec;
  // Whole kilobytes: the division is on integers, so 2,047 bytes count as 1. One more untimed call
  // supplies the file's path.
  state.counters["fileKB"] = static_cast<double>(
      std::filesystem::file_size(
          NavMesh::build(geometry, settings, dir.path, "city")->buildInfo().cacheFile, ec) /
      1024);
}

const NavGeometry& roadGeometry() {
  static const NavGeometry g = roads();
  return g;
}
const NavGeometry& pavementGeometry() {
  static const NavGeometry g = pavements();
  return g;
}

void Build_Roads_Cold(benchmark::State& s) {
  buildCold(s, roadGeometry(), NavBuildSettings::vehicle());
}
// Set against Build_Roads_Cold, this shows what the preset's own thread count brings.
void Build_Roads_Cold_OneThread(benchmark::State& s) {
  buildCold(s, roadGeometry(), withThreads(NavBuildSettings::vehicle(), 1));
}
void Build_Roads_FromCache(benchmark::State& s) {
  buildFromCache(s, roadGeometry(), NavBuildSettings::vehicle());
}
void Build_Pavements_Cold(benchmark::State& s) {
  buildCold(s, pavementGeometry(), NavBuildSettings::walker());
}
void Build_Pavements_FromCache(benchmark::State& s) {
  buildFromCache(s, pavementGeometry(), NavBuildSettings::walker());
}
// Wall time, because the calling thread's CPU time would leave out work done on other threads.
BENCHMARK(Build_Roads_Cold)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Build_Roads_Cold_OneThread)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Build_Roads_FromCache)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Build_Pavements_Cold)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Build_Pavements_FromCache)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace cb
