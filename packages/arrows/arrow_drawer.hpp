#pragma once
// Draws one arrow on the ground from `startPoint` to `endPoint` (world space): a flat, bright,
// unlit arrow lying `lift` above the road, pointing from start to end and as long as the segment.
// The route guidance copies a template carrying this component once per path segment and gives
// each copy its two points; a template whose points coincide draws nothing.
//
// The component moves its own object to the start and turns it toward the end, and keeps the
// MeshRenderer on that object (added when missing) fed with an arrow mesh of its own. Changing
// the points (setPoints, or the fields, picked up in the late per-frame hook) lays it again. With
// pulseAmount above 0 the arrow's brightness swells gently, pulsesPerSecond times a second.

#include <glm/glm.hpp>

#include "engine/core/behaviour.hpp"
#include "engine/render/material.hpp"
#include "packages/arrows/arrow_mesh.hpp"

namespace cb {

class MeshRenderer;

class ArrowDrawer : public Behaviour {
 public:
  glm::vec3 startPoint{0};
  glm::vec3 endPoint{0};
  float lift = 0.12f;
  ArrowShape shape;
  glm::vec4 color{1.0f, 0.82f, 0.1f, 1};
  float pulseAmount = 0.25f;
  float pulsesPerSecond = 1.2f;

  void describe(Fields& f) override;
  void awake() override;
  void lateUpdate() override;

  void setPoints(const glm::vec3& start, const glm::vec3& end);
  // The arrow's length as last laid (0 while it draws nothing).
  float length() const { return laidLength_; }
  MeshRenderer* meshRenderer() const;

 private:
  void lay();
  void ensureRenderer();

  glm::vec3 laidStart_{0}, laidEnd_{0};
  float laidLength_ = 0;
  bool laid_ = false;
};

}  // namespace cb
