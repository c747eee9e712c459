#pragma once
// Cuts a baked mesh into pieces by a grid on the ground (x and z) of even cells over its
// footprint, none wider than a given size, each triangle going to the cell its centre lies in, so a camera's culling can drop the parts of a big bake it does not
// see instead of drawing all of it because a corner shows. Vertices are copied with their
// triangles (every attribute the source has); triangle order within a piece is kept.

#include <vector>

#include "engine/render/mesh.hpp"

namespace cb {

// Pieces in row order of their cells, empty cells left out; one piece (a copy) when the mesh
// fits in one cell or has submeshes of its own. `cellSize` is in the mesh's units; 0 or less keeps
// the mesh whole.
std::vector<Mesh> splitIntoChunks(const Mesh& mesh, float cellSize);

}  // namespace cb
