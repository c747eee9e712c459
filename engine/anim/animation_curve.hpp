#pragma once
// One animated number over time: keys with a value each, joined linearly, smoothly (cubic Hermite
// through the keys' tangents; tangents of 0 give an ease in and out) or as steps (a key's value
// holds until the next key). Before the first key the curve holds the first value, after the last
// key the last value.

#include <vector>

namespace cb {

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;   // slope arriving at this key (value per second), for smooth curves
  float outTangent = 0;  // slope leaving this key
};

enum class Interpolation { Linear, Smooth, Step };

class AnimationCurve {
 public:
  AnimationCurve() = default;
  AnimationCurve(std::vector<Keyframe> keys, Interpolation interpolation = Interpolation::Linear);

  float evaluate(float time) const;

  const std::vector<Keyframe>& keys() const { return keys_; }
  Interpolation interpolation() const { return interpolation_; }
  void setInterpolation(Interpolation i) { interpolation_ = i; }
  // Keeps the keys in time order.
  void addKey(const Keyframe& key);
  bool empty() const { return keys_.empty(); }
  float startTime() const { return keys_.empty() ? 0 : keys_.front().time; }
  float endTime() const { return keys_.empty() ? 0 : keys_.back().time; }

 private:
  std::vector<Keyframe> keys_;
  Interpolation interpolation_ = Interpolation::Linear;
};

}  // namespace cb
