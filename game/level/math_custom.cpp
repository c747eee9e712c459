/*
 * Drives one UI element each frame through the transform cached in start, and does nothing when
 * the object has none. The slide keeps its progress in anchoredPosition itself, so each step
 * begins where the last one ended. Scale and rotation instead blend posA, posB and rate afresh
 * every frame.
 */
#include "game/level/math_custom.hpp"

#include <algorithm>

#include "engine/core/scene_object.hpp"

namespace game {

namespace {

// Compared with a squared distance, so points less than about 0.00001 apart count as equal.
constexpr float kSameSquared = 9.99999944e-11f;

template <class V>
bool same(const V& a, const V& b) {
  V d = a - b;
  return glm::dot(d, d) < kSameSquared;
}

// The canvas angle of everything above `o`: rotations add up down the UI tree.
float parentCanvasAngle(const cb::SceneObject& o) {
  float angle = 0;
  for (const cb::SceneObject* p = o.parent(); p; p = p->parent())
    if (auto* r = p->get<cb::ui::RectTransform>()) angle += r->rotation;
  return angle;
}

}  // namespace

void MathCustom::start() { rt = object().get<cb::ui::RectTransform>(); }

void MathCustom::slide(cb::ui::RectTransform& r) {
  glm::vec3 from(r.anchoredPosition, 0);
  glm::vec3 d = posB - from;
  float length = glm::length(d);
  // The last step lands on posB instead of overshooting. The zero test matters for a negative
  // rate, where the division by length would otherwise be reached.
  glm::vec3 to = (length <= rate || length == 0.0f) ? posB : from + d / length * rate;
  r.anchoredPosition = glm::vec2(to);
  if (same(r.anchoredPosition, glm::vec2(posB))) r.anchoredPosition = glm::vec2(posA);
}

glm::vec3 MathCustom::fixedValue() {
  glm::vec3 v = posA + (posB - posA) * std::clamp(rate, 0.0f, 1.0f);
  if (same(v, posA)) sign = 1;
  if (same(v, posB)) sign = -1;
  return v;
}

void MathCustom::update() {
  cb::ui::RectTransform* r = rt.get();
  if (!r) return;
  switch (animtype) {
    case AnimationType::Position:
      slide(*r);
      break;
    case AnimationType::Scale:
      r->localScale = fixedValue();
      break;
    case AnimationType::Rotation:
      // Taking off the ancestors' angles keeps the canvas angle: a value of 90 under a parent
      // turned by 30 gives a local 60.
      r->rotation = fixedValue().z - parentCanvasAngle(object());
      break;
  }
}

void MathCustom::describe(cb::Fields& f) {
  f.field("Repeat", Repeat);
  f.field("rate", rate);
  f.field("sign", sign);
  f.field("posA", posA);
  f.field("posB", posB);
  f.field("animtype", animtype);
  f.field("color", color);
  f.field("rt", rt);
}

}  // namespace game
