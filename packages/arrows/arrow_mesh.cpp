#include "packages/arrows/arrow_mesh.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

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

namespace {

// One arrow from z = tail to z = tip, appended to m.
void appendArrow(Mesh& m, float tail, float tip, const ArrowShape& shape) {
  float drawn = tip - tail;
  // A short arrow is mostly head, but keeps a stub of shaft.
  float head = std::min(shape.headLength, drawn * 0.7f);
  float neck = tip - head;
  float w = shape.shaftWidth / 2, hw = std::max(shape.headWidth, shape.shaftWidth) / 2;
  auto first = static_cast<std::uint32_t>(m.positions.size());
  m.positions.insert(m.positions.end(), {{-w, 0, tail},
                                         {w, 0, tail},
                                         {w, 0, neck},
                                         {-w, 0, neck},
                                         {-hw, 0, neck},
                                         {hw, 0, neck},
                                         {0, 0, tip}});
  // Wound so that the front faces point up (+y).
  for (std::uint32_t i : {0u, 3u, 1u, 1u, 3u, 2u, 4u, 6u, 5u}) m.indices.push_back(first + i);
}

}  // namespace

Mesh buildArrowMesh(float length, const ArrowShape& shape) {
  Mesh m;
  m.name = "Arrow";
  if (length < kShortest) return m;
  glm::vec2 span = arrowSpan(length, shape);
  float drawn = span.y - span.x;
  int count = shape.repeat > 0 ? std::max(1, static_cast<int>(drawn / shape.repeat)) : 1;
  if (count == 1) {
    appendArrow(m, span.x, span.y, shape);
  } else {
    // Evenly spread, each piece's arrow ending at the piece's end.
    float piece = drawn / static_cast<float>(count);
    float arrow = std::max(piece * 0.55f, std::min(shape.headLength * 1.5f, piece));
    for (int i = 0; i < count; ++i) {
      float tip = span.x + piece * static_cast<float>(i + 1);
      appendArrow(m, tip - arrow, tip, shape);
    }
  }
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
