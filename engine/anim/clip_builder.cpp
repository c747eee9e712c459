/*
 * Each call adds to the one clip held in clip_ and returns the builder, so calls chain. The keyed
 * variants all end in curve(), which pairs a path, component and property with an AnimationCurve;
 * the vector forms first split into one scalar curve per axis. build() copies clip_, so a clip
 * handed out earlier is untouched by later calls on the builder.
 */
#include "engine/anim/clip_builder.hpp"

namespace cb {

ClipBuilder::ClipBuilder(std::string name, float length) : clip_(std::move(name), length) {}

ClipBuilder& ClipBuilder::loop(bool on) {
  clip_.loop = on;
  return *this;
}

ClipBuilder& ClipBuilder::curve(std::string path, std::string component, std::string property,
                                std::vector<Keyframe> keys, Interpolation interpolation) {
  clip_.addCurve({std::move(path), std::move(component), std::move(property)},
                 AnimationCurve(std::move(keys), interpolation));
  return *this;
}

ClipBuilder& ClipBuilder::smooth(std::string path, std::string component, std::string property,
                                 std::vector<Keyframe> keys) {
  return curve(std::move(path), std::move(component), std::move(property), std::move(keys),
               Interpolation::Smooth);
}

ClipBuilder& ClipBuilder::step(std::string path, std::string component, std::string property,
                               std::vector<Keyframe> keys) {
  return curve(std::move(path), std::move(component), std::move(property), std::move(keys),
               Interpolation::Step);
}

// The empty component together with the property "active" is what PropertyBinding resolves to the
// object's own active flag. Step interpolation is used because the flag is only on or off.
ClipBuilder& ClipBuilder::active(std::string path, std::vector<Keyframe> keys) {
  return curve(std::move(path), "", "active", std::move(keys), Interpolation::Step);
}

// The body lives in this source file, so it can be instantiated only here, by curve2 with N = 2
// and curve3 with N = 3. N must not exceed the three suffixes or the vector's size.
template <int N, class V>
ClipBuilder& ClipBuilder::components(std::string path, std::string component,
                                     const std::string& property,
                                     const std::vector<std::pair<float, V>>& keys,
                                     Interpolation interpolation) {
  static constexpr const char* kSuffix[] = {".x", ".y", ".z"};
  for (int c = 0; c < N; ++c) {
    std::vector<Keyframe> one;
    // Only time and value are taken over, so these keys carry no tangents of their own. A key
    // {0.5, (3, 4)} gives {0.5, 3} in the ".x" curve and {0.5, 4} in the ".y" curve.
    for (auto& [t, v] : keys) one.push_back({t, v[c]});
    curve(path, component, property + kSuffix[c], std::move(one), interpolation);
  }
  return *this;
}

ClipBuilder& ClipBuilder::curve2(std::string path, std::string component,
                                 const std::string& property,
                                 const std::vector<std::pair<float, glm::vec2>>& keys,
                                 Interpolation interpolation) {
  return components<2>(std::move(path), std::move(component), property, keys, interpolation);
}

ClipBuilder& ClipBuilder::curve3(std::string path, std::string component,
                                 const std::string& property,
                                 const std::vector<std::pair<float, glm::vec3>>& keys,
                                 Interpolation interpolation) {
  return components<3>(std::move(path), std::move(component), property, keys, interpolation);
}

ClipBuilder& ClipBuilder::event(float time, std::string operation, OpArg arg) {
  clip_.addEvent({time, std::move(operation), std::move(arg)});
  return *this;
}

ClipBuilder& ClipBuilder::eventAtEnd(std::string operation, OpArg arg) {
  // The length was fixed by the constructor, so this can be called before or after the curves are
  // added.
  return event(clip_.length, std::move(operation), std::move(arg));
}

}  // namespace cb
