#pragma once
// A drawer's memory of where its mesh's GPU copy is, so a frame that finds the mesh unchanged
// reaches its buffers without a lookup. Only the renderer's mesh cache reads and writes it.

#include <cstdint>

namespace cb {

struct GpuMeshLink {
  void* entry = nullptr;
  std::uint64_t epoch = 0;
};

}  // namespace cb
