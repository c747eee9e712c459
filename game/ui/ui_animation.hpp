#pragma once
// A UI element's move, scale, rotation or image fade towards configured end values, once or back
// and forth forever, on an easing curve, raising an end event list when it lands.
//
// The stepping is per displayed frame, not per second: each frame adds half the physics step
// length (0.01 at 0.02 s steps) to the routine's elapsed counter, so it runs on at time scale 0
// or 0.001 (the pause, the fuel panel, the big map) and its speed follows the frame rate. Each
// step re-reads the current value and blends it towards the target by the smooth-stepped curve,
// so it closes in faster than the curve alone; it lands within 0.01 of the target and snaps.
//
// Play and ReversePlay stop every routine of this behaviour first; MoveUI, ScaleUI, RotateUI and
// FadeUI add to what runs. Switching the element's object off ends its routines; nothing restarts
// them but the operations above or the start hook with playOnAwake.
//
// The rotation is the element's world angle in the UI plane, read back in [0, 360) as (0, 0, z):
// UI rectangles here turn about the screen's normal only, so a target with x or y tilt, or one
// outside [0, 360), is never reached and the routine runs until stopped.

#include <glm/glm.hpp>
#include <variant>

#include "engine/core/behaviour.hpp"
#include "engine/core/event.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "packages/tween/tween_curve.hpp"

namespace game {

class UIAnimation : public cb::Behaviour {
 public:
  enum class ANIM_STYLE { MOVE = 0, SCALE = 1, ROTATE = 2, FADE = 3 };
  enum class ANIM_TYPE { ONE_TIME = 0, LOOP = 1 };

  // A value as Approximation compares it: none, an opacity, a position or a scale / rotation.
  using Boxed = std::variant<std::monostate, float, glm::vec2, glm::vec3>;

  bool isPlaying = false;
  cb::TweenCurve curve;  // linear from (0, 0) to (1, 1)
  ANIM_STYLE animationType = ANIM_STYLE::MOVE;
  ANIM_TYPE animationT = ANIM_TYPE::ONE_TIME;
  bool playOnAwake = true;

  glm::vec2 move_finalDestination{0};
  float move_duration = 1;
  bool move_EndOfAnimation = false;
  glm::vec2 first_position{0};
  cb::Event<> move_endEvent;

  glm::vec3 scale_finalScale{1};
  float scale_duration = 1;
  bool scale_EndOfAnimation = false;
  glm::vec3 first_scale{1};
  cb::Event<> scale_endEvent;

  glm::vec3 rotate_finalRotation{0};
  float rotate_duration = 1;
  bool rotate_EndOfAnimation = false;
  glm::vec3 first_rotation{0};
  cb::Event<> rotate_endEvent;

  float fade_finalAlpha = 1;
  float fade_duration = 1;
  bool fade_endOfAnimation = false;
  float first_alpha = 0;  // NaN when no image is set
  cb::Event<> fade_endEvent;

  cb::Ref<cb::ui::Image> selfImage;
  cb::Ref<cb::ui::RectTransform> rectTransform;

  void awake() override;
  void start() override;
  void describe(cb::Fields& f) override;
  void operations(cb::Operations& ops) override;

  void Play();
  void ReversePlay();
  void MoveUI(cb::ui::RectTransform* self, float duration);
  void ScaleUI(cb::ui::RectTransform* self, float duration);
  void RotateUI(cb::ui::RectTransform* self, float duration);
  // `self` is not used: the fade is always of selfImage.
  void FadeUI(cb::ui::RectTransform* self, float duration);

  static bool Approximation(const Boxed& a1, const Boxed& a2, float value);

  // The routines behind the operations; each keeps its own elapsed counter.
  cb::Routine Move(cb::Ref<cb::ui::RectTransform> self, float duration);
  cb::Routine Scale(cb::Ref<cb::ui::RectTransform> self, float duration);
  cb::Routine Rotate(cb::Ref<cb::ui::RectTransform> self, float duration);
  cb::Routine Fade(float duration);
  cb::Routine Reverse();
};

}  // namespace game
