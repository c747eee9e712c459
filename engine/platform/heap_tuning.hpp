#pragma once
// How the C heap hands memory back. The software GL rasterizer bins every frame's triangles into
// blocks of a little over 64 KiB that it frees when the frame is drawn; left to the default heap,
// those blocks are reused around longer-lived allocations made between frames, so the heap's
// resident size creeps up to the worst frame's and stays there, and its threads each grow an
// arena of their own. Blocks of 64 KiB and more are mapped on their own (given back the moment
// they are freed) and the arenas are capped at two. Call once at start-up, before any thread.

#include <malloc.h>

namespace cb {

struct HeapTuning {
  int mmapThreshold = 64 * 1024;
  int arenaMax = 2;
};

inline void tuneHeap(const HeapTuning& t = {}) {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, t.mmapThreshold);
  mallopt(M_ARENA_MAX, t.arenaMax);
#else
  (void)t;
#endif
}

}  // namespace cb
