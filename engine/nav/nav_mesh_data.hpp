#pragma once
// The built form of a navmesh before Detour owns it: the mesh parameters and each tile's data,
// which is what the disk cache stores. Internal to engine/nav.

#include <DetourAlloc.h>
#include <DetourNavMesh.h>

#include <utility>
#include <vector>

namespace cb {

// One tile's data, in Detour's allocator because the navmesh frees it when the tile goes.
class NavTileData {
 public:
  NavTileData() = default;
  NavTileData(unsigned char* data, int size) : data_(data), size_(size) {}
  NavTileData(NavTileData&& o) noexcept
      : data_(std::exchange(o.data_, nullptr)), size_(std::exchange(o.size_, 0)) {}
  NavTileData& operator=(NavTileData&& o) noexcept {
    if (this != &o) {
      dtFree(data_);
      data_ = std::exchange(o.data_, nullptr);
      size_ = std::exchange(o.size_, 0);
    }
    return *this;
  }
  NavTileData(const NavTileData&) = delete;
  NavTileData& operator=(const NavTileData&) = delete;
  ~NavTileData() { dtFree(data_); }

  const unsigned char* data() const { return data_; }
  unsigned char* mutableData() { return data_; }
  int size() const { return size_; }
  explicit operator bool() const { return data_ != nullptr; }
  unsigned char* release() {
    size_ = 0;
    return std::exchange(data_, nullptr);
  }

 private:
  unsigned char* data_ = nullptr;
  int size_ = 0;
};

struct NavMeshData {
  dtNavMeshParams params{};
  std::vector<NavTileData> tiles;
};

}  // namespace cb
