#pragma once
// A small UI motion: a looping slide of an element from posA to posB (rate units a frame, then a
// jump back to posA), or a fixed scale or rotation a fraction `rate` (clamped to 0..1) of the
// way from posA to posB. Steps are per frame, not per second, and run during a pause.
//
// Rotation sets the element's angle in the canvas (the z of the Euler angles, counted in the
// canvas rather than against its parent); UI elements turn only in their plane, so x and y are
// not shown.

#include <glm/glm.hpp>

#include "engine/core/behaviour.hpp"
#include "engine/ui/rect_transform.hpp"

namespace game {

enum class AnimationType { Position = 0, Scale = 1, Rotation = 2 };

class MathCustom : public cb::Behaviour {
 public:
  bool Repeat = false;  // not read
  float rate = 0.1f;
  int sign = 1;  // 1 when the value sits at posA, -1 at posB
  glm::vec3 posA{0};
  glm::vec3 posB{0};
  AnimationType animtype = AnimationType::Position;
  bool color = false;  // not read
  cb::Ref<cb::ui::RectTransform> rt;

  void start() override;
  void update() override;
  void describe(cb::Fields& f) override;

 private:
  void slide(cb::ui::RectTransform& r);
  glm::vec3 fixedValue();
};

}  // namespace game
