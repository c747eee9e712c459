#include "packages/arrows/arrow_mesh.hpp"

#include <algorithm>
#include <cmath>

namespace cb {

namespace {
// Below this a segment draws no arrow.
constexpr float kShortest = 0.01f;
// The arrow keeps this share of a short segment however large the gaps are.
constexpr float kMinShare = 0.6f;
}  // namespace

glm::vec2 arrowSpan(float length, const ArrowShape& shape) {
  float gap = std::clamp(shape.endGap, 0.0f, length * (1 - kMinShare) / 2);
  return {gap, length - gap};
}

Mesh buildArrowMesh(float length, const ArrowShape& shape) {
  Mesh m;
  m.name = "Arrow";
  if (length < kShortest) return m;
  glm::vec2 span = arrowSpan(length, shape);
  float drawn = span.y - span.x;
  // A short arrow is mostly head, but keeps a stub of shaft.
  float head = std::min(shape.headLength, drawn * 0.7f);
  float neck = span.y - head;
  float w = shape.shaftWidth / 2, hw = std::max(shape.headWidth, shape.shaftWidth) / 2;
  m.positions = {{-w, 0, span.x}, {w, 0, span.x}, {w, 0, neck},  {-w, 0, neck},
                 {-hw, 0, neck},  {hw, 0, neck},  {0, 0, span.y}};
  // Wound so that the front faces point up (+y).
  m.indices = {0, 3, 1, 1, 3, 2, 4, 6, 5};
  m.normals.assign(m.positions.size(), glm::vec3(0, 1, 0));
  m.recalculateBounds();
  return m;
}

ArrowPose arrowPose(const glm::vec3& start, const glm::vec3& end, float lift) {
  ArrowPose p;
  glm::vec3 d = end - start;
  p.length = glm::length(d);
  p.position = start + glm::vec3(0, lift, 0);
  if (p.length < kShortest) return p;
  glm::vec3 dir = d / p.length;
  glm::vec3 up = std::abs(dir.y) > 0.9999f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  // glm::quatLookAt looks down -z; an object's forward is +z.
  p.rotation = glm::quatLookAt(-dir, up);
  p.valid = true;
  return p;
}

}  // namespace cb
