#pragma once
// A path through corner points, measured by distance along it. Linear runs straight from corner to
// corner. RoundedCorners keeps the legs straight and rounds each corner with a curve that starts
// and ends up to `cornerRadius` from it (at most half of each leg): it never swings outside the
// corners, so a camera over a street path stays over the streets. CatmullRom passes through every
// corner on a centripetal Catmull-Rom spline (no loops or cusps at uneven corners, but it bulges
// out past short legs). Curves are sampled into a fine polyline once, so lookups by distance are
// a binary search.

#include <glm/glm.hpp>
#include <vector>

namespace cb {

enum class PathSmoothing { Linear, RoundedCorners, CatmullRom };

class PathCurve {
 public:
  PathCurve() = default;
  // Repeated corners (closer than a millimetre) count once.
  PathCurve(const std::vector<glm::vec3>& corners, PathSmoothing smoothing, float cornerRadius = 8);

  bool empty() const { return samples_.empty(); }
  float length() const { return lengths_.empty() ? 0.0f : lengths_.back(); }
  const std::vector<glm::vec3>& corners() const { return corners_; }
  const std::vector<glm::vec3>& samples() const { return samples_; }

  // The point `distance` metres from the start; before the start and past the end the path goes
  // on straight along its first and last direction (a look-ahead point past the end).
  glm::vec3 pointAt(float distance) const;
  // The unit direction of travel there; +z for a path without length.
  glm::vec3 directionAt(float distance) const;

 private:
  std::size_t segmentAt(float distance) const;
  void addCatmullRom();
  void addRoundedCorners(float radius);

  std::vector<glm::vec3> corners_;
  std::vector<glm::vec3> samples_;
  std::vector<float> lengths_;  // distance from the start to each sample
};

}  // namespace cb
