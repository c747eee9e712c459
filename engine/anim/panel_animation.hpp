#pragma once
// The standard animated panel: a controller with the states "hidden" (where it starts), "in",
// "shown" and "out", driven by the triggers "in" and "out".
//
//   hidden --"in"--> in --(end)--> shown --"out"--> out --(end)--> hidden
//   hidden --"out"--> out   (a panel shown without entering can still leave, and raise its end)
//
// An "out" fired while the panel enters is kept until it is shown, so the exit starts from rest;
// an "in" fired while it already enters or is shown is used up without effect.

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/anim/animation_clip.hpp"
#include "engine/anim/animator_controller.hpp"

namespace cb {

enum class PanelMotion { Slide, Fade, Scale };

struct PanelAnimation {
  PanelMotion motion = PanelMotion::Slide;
  float duration = 0.35f;
  Interpolation easing = Interpolation::Smooth;
  std::string path;  // the object moved, below the animator's ("" for its own)

  // Slide: from rest + offset to rest on entering, back out on leaving.
  std::string slideComponent = "RectTransform";
  std::string slideProperty = "anchoredPosition";
  glm::vec2 restPosition{0, 0};
  glm::vec2 offset{-800, 0};

  // Fade: the property goes 0 → 1 on entering and 1 → 0 on leaving.
  std::string fadeComponent = "Image";
  std::string fadeProperty = "color.a";

  // Scale: localScale 0 → 1 and back.

  // Events of the two clips; a time below 0 means at the clip's end.
  std::vector<AnimationEvent> inEvents;
  std::vector<AnimationEvent> outEvents;
};

// The entry ("in") or exit ("out") clip of a panel.
std::shared_ptr<AnimationClip> makePanelClip(const PanelAnimation& panel, bool entering);
ControllerPtr makePanelController(const PanelAnimation& panel = {});
// The same state machine over clips made elsewhere.
ControllerPtr makePanelController(ClipPtr in, ClipPtr out, std::string name = "Panel");

}  // namespace cb
