#include "engine/anim/animation_clip.hpp"

#include <algorithm>

namespace cb {

void AnimationClip::addCurve(CurveBinding binding, AnimationCurve curve) {
  // Keyed in steps whatever the builder asked: an object is either shown or not.
  if ((binding.component.empty() || binding.component == "Transform") &&
      binding.property == "active")
    curve.setInterpolation(Interpolation::Step);
  curves.push_back({std::move(binding), std::move(curve)});
}

void AnimationClip::addEvent(AnimationEvent event) {
  auto at = std::upper_bound(events.begin(), events.end(), event.time,
                             [](float t, const AnimationEvent& e) { return t < e.time; });
  events.insert(at, std::move(event));
}

}  // namespace cb
