#pragma once
// Easing curves: progress 0..1 in, eased progress out (0 at 0, 1 at 1). Back and elastic curves
// go past the ends on the way, which is their point.

namespace cb {

enum class Easing {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InSine,
  OutSine,
  InOutSine,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  OutBounce,
};

float ease(Easing easing, float t);

}  // namespace cb
