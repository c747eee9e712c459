#pragma once
// A small floor for navigation tests: an L of two 10 m wide arms (the long arm along x, the
// short one going up z from its far end) and, 20 m away across a gap, an island.
//
//   z=40 +----+
//        | B  |          B: area 2
//   z=10 +----+  ...  +----+ island
//   A (area 1)   |    |    |
//   z=0  +-------+    +----+
//       x=0     30   50   60

#include <unistd.h>
#include <atomic>
#include <filesystem>
#include <string>

#include "engine/nav/nav_build_settings.hpp"
#include "engine/nav/nav_geometry.hpp"

namespace cb::test {

inline constexpr NavArea kArmArea = 2;

inline NavGeometry lFloor() {
  NavGeometry g;
  g.addRect(0, 0, 30, 10, 0);              // long arm
  g.addRect(20, 10, 30, 40, 0, kArmArea);  // short arm, joined along z = 10
  g.addRect(50, 0, 60, 10, 0);             // island
  return g;
}

// Small tiles, so even this floor spans several and paths cross tile seams.
inline NavBuildSettings fixtureSettings() {
  NavBuildSettings s = NavBuildSettings::vehicle();
  s.tileSize = 32;
  return s;
}

// A fresh folder under the system's temporary directory, removed again with its contents.
class TempDir {
 public:
  TempDir() {
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("cb_nav_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace cb::test
