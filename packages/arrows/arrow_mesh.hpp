#pragma once
// The geometry of a guidance arrow, as pure functions: a flat arrow (a shaft and a triangular
// head) lying in the object's xz plane facing up, from its tail near z = 0 to its tip near
// z = length, and the pose that lays such an arrow from a start point to an end point.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/mesh.hpp"

namespace cb {

struct ArrowShape {
  float shaftWidth = 0.7f;
  float headWidth = 1.6f;
  float headLength = 1.6f;
  // Left free at each end, so the arrows of neighbouring segments do not run into each other at
  // a corner. Short segments give up some of it: the arrow keeps at least 60 % of the segment.
  float endGap = 0.4f;
  // Above 0: a long segment carries a row of arrows, one per this many metres (each a little over
  // half as long, the last tip at the segment's end), so a long straight reads as arrows on the
  // road rather than one painted band. 0: one arrow over the whole segment.
  float repeat = 0;
};

// Where the arrow starts and ends along a segment of `length` metres (tail, tip).
glm::vec2 arrowSpan(float length, const ArrowShape& shape);

// The arrow for a segment of `length` metres: 7 vertices, 3 triangles, normals up, front faces
// up (a row of such arrows when the shape repeats and the segment is long enough). Empty for a
// length of zero.
Mesh buildArrowMesh(float length, const ArrowShape& shape);

struct ArrowPose {
  glm::vec3 position{0};           // the start, raised by the lift
  glm::quat rotation{1, 0, 0, 0};  // forward (+z) from start to end, no roll
  float length = 0;
  bool valid = false;  // false when start and end (nearly) coincide
};

ArrowPose arrowPose(const glm::vec3& start, const glm::vec3& end, float lift);

}  // namespace cb
