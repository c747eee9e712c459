/*
 * Keeps a curve's keys sorted by time and reads a value by binary search for the segment around
 * the asked time. The constructor and addKey both keep the order that evaluate depends on.
 */
#include "engine/anim/animation_curve.hpp"

#include <algorithm>

namespace cb {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys, Interpolation interpolation)
    : keys_(std::move(keys)), interpolation_(interpolation) {
  // Stable, so keys sharing a time keep their given order, just as addKey inserts after its
  // equals.
  std::stable_sort(keys_.begin(), keys_.end(),
                   [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

void AnimationCurve::addKey(const Keyframe& key) {
  auto at = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                             [](float t, const Keyframe& k) { return t < k.time; });
  keys_.insert(at, key);
}

float AnimationCurve::evaluate(float time) const {
  if (keys_.empty()) return 0;
  if (time <= keys_.front().time) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;
  // The first key strictly after `time`; the segment is [next - 1, next].
  auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& a = *(next - 1);
  const Keyframe& b = *next;
  const float span = b.time - a.time;
  if (interpolation_ == Interpolation::Step || span <= 0) return a.value;
  const float s = (time - a.time) / span;
  if (interpolation_ == Interpolation::Linear) return a.value + (b.value - a.value) * s;
  const float s2 = s * s, s3 = s2 * s;
  // Tangents are slopes per second, so `span` scales them to the segment. With values 0 and 10,
  // zero tangents and s = 0.25, h01 is 0.15625 and the result 1.5625.
  const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s;
  const float h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
  return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

}  // namespace cb
