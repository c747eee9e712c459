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

// Orders a single-submesh mesh's triangles into runs by the way they face (facingRuns): those
// whose front faces straight along an axis (+x, +z, -x, -z, +y, -y) each in a run of its own,
// the rest in one run facing every way. A camera behind all of a run's planes sees only its
// backs and need not draw it: for a street block, the walls turned away and the roofs above the
// eye. The runs follow each other so that the ones seen together from most places are
// neighbours (one draw). Meshes with submeshes of their own are left alone.
void groupByFacing(Mesh& mesh);

}  // namespace cb
