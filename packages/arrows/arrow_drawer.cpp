/*
 * Keeps an object's transform, mesh and colour in step with an arrow between two points. lay()
 * does the whole placement and remembers the points it used; lateUpdate() compares them with the
 * fields, lays again on a difference, then applies the pulse to the colour alone, so an unchanged
 * arrow never rebuilds its mesh.
 */
#include "packages/arrows/arrow_drawer.hpp"

#include <cmath>
#include <numbers>

#include "engine/core/engine.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/render/mesh_renderer.hpp"

namespace cb {

namespace {

void shapeFields(Fields& f, ArrowShape& s) {
  f.field("shaftWidth", s.shaftWidth);
  f.field("headWidth", s.headWidth);
  f.field("headLength", s.headLength);
  f.field("endGap", s.endGap);
}

}  // namespace

void ArrowDrawer::describe(Fields& f) {
  f.field("startPoint", startPoint);
  f.field("endPoint", endPoint);
  f.field("lift", lift);
  f.record("shape", [this](Fields& inner) { shapeFields(inner, shape); });
  f.field("color", color);
  f.field("pulseAmount", pulseAmount);
  f.field("pulsesPerSecond", pulsesPerSecond);
}

MeshRenderer* ArrowDrawer::meshRenderer() const { return object().get<MeshRenderer>(); }

void ArrowDrawer::ensureRenderer() {
  MeshRenderer* r = meshRenderer();
  if (!r) r = object().add<MeshRenderer>();
  // A material already set on the renderer is kept.
  if (!r->material()) {
    // Unlit: the arrows must read as bright guidance by day and at night alike.
    auto m = makeMaterial(glm::vec4(1), "Arrow");
    m->unlit = true;
    r->setMaterial(m);
  }
}

void ArrowDrawer::awake() {
  ensureRenderer();
  // A copy arrives with the template's mesh; it lays its own.
  laid_ = false;
  lay();
}

void ArrowDrawer::setPoints(const glm::vec3& start, const glm::vec3& end) {
  startPoint = start;
  endPoint = end;
  lay();
}

void ArrowDrawer::lay() {
  MeshRenderer* r = meshRenderer();
  if (!r) return;
  laid_ = true;
  // Noted even when the points are too close to draw, so lateUpdate does not lay the same hidden
  // arrow again every frame.
  laidStart_ = startPoint;
  laidEnd_ = endPoint;
  ArrowPose pose = arrowPose(startPoint, endPoint, lift);
  laidLength_ = pose.valid ? pose.length : 0;
  r->setEnabled(pose.valid);
  if (!pose.valid) return;
  object().setPositionAndRotation(pose.position, pose.rotation);
  r->mesh = share(buildArrowMesh(pose.length, shape));
  r->color = color;
}

void ArrowDrawer::lateUpdate() {
  if (!laid_ || startPoint != laidStart_ || endPoint != laidEnd_) lay();
  MeshRenderer* r = meshRenderer();
  if (!r || pulseAmount <= 0 || laidLength_ <= 0) return;
  double t = engine().time().time * pulsesPerSecond * 2 * std::numbers::pi;
  // The sine term runs from 0 to 2, so brightness swings between full and 1 - pulseAmount: at
  // 0.25, between 1 and 0.75. Alpha is left alone.
  float k = 1 - pulseAmount * 0.5f * (1 + static_cast<float>(std::sin(t)));
  r->color = glm::vec4(glm::vec3(color) * k, color.a);
}

}  // namespace cb
