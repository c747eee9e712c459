#pragma once
// How Recast turns geometry into a navmesh: voxel sizes, the agent it is built for, region and
// polygon limits, and the tile size. Lengths are metres, angles degrees.

#include <cstdint>

namespace cb {

struct NavBuildSettings {
  float cellSize = 0.4f;     // voxel width; finer costs build time, coarser loses narrow gaps
  float cellHeight = 0.2f;   // voxel height
  float agentRadius = 1.2f;  // kept clear of every edge of the mesh
  float agentHeight = 3.2f;  // clearance needed under anything overhead
  float agentMaxClimb = 0.3f;
  float agentMaxSlope = 25.0f;
  float regionMinSize = 8;     // cells (side of a square); smaller islands are dropped
  float regionMergeSize = 20;  // cells; smaller regions merge into neighbours
  float edgeMaxLength = 12.0f;
  float edgeMaxError = 1.3f;  // cells
  int vertsPerPoly = 6;
  float detailSampleDistance = 6.0f;  // cells; below 0.9 no detail samples are taken
  float detailSampleMaxError = 1.0f;  // cell heights
  int tileSize = 64;                  // cells per tile side
  // Worker threads for a build (0: one per hardware thread). Not part of the mesh's identity:
  // the tiles come out the same whatever the count.
  int threads = 0;

  // A bus on roads: a 2.5 m wide vehicle keeps its centre 1.2 m from the kerb.
  static NavBuildSettings vehicle();
  // People on pavements and crossings.
  static NavBuildSettings walker();

  // Every field that shapes the mesh, mixed into a 64-bit hash (not `threads`).
  std::uint64_t hash(std::uint64_t seed) const;
};

}  // namespace cb
