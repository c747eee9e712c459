#pragma once
// Builds clips in code, readably, as the scenes are built:
//
//   ClipPtr in = ClipBuilder("in", 0.35)
//       .curve("", "RectTransform", "anchoredPosition.x", {{0, -800}, {0.35, 0}})
//       .eventAtEnd("onEndAnimation");
//
// Keys are {time, value} or {time, value, inTangent, outTangent}.

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/animation_clip.hpp"

namespace cb {

class ClipBuilder {
 public:
  ClipBuilder(std::string name, float length);

  ClipBuilder& loop(bool on = true);
  ClipBuilder& curve(std::string path, std::string component, std::string property,
                     std::vector<Keyframe> keys,
                     Interpolation interpolation = Interpolation::Linear);
  // Eased in and out between keys (or along the keys' tangents).
  ClipBuilder& smooth(std::string path, std::string component, std::string property,
                      std::vector<Keyframe> keys);
  ClipBuilder& step(std::string path, std::string component, std::string property,
                    std::vector<Keyframe> keys);
  // The active flag of the object at `path`; values above 0.5 show it.
  ClipBuilder& active(std::string path, std::vector<Keyframe> keys);
  // One curve per component: "anchoredPosition" keyed as vectors becomes ".x" and ".y" curves.
  ClipBuilder& curve2(std::string path, std::string component, const std::string& property,
                      const std::vector<std::pair<float, glm::vec2>>& keys,
                      Interpolation interpolation = Interpolation::Linear);
  ClipBuilder& curve3(std::string path, std::string component, const std::string& property,
                      const std::vector<std::pair<float, glm::vec3>>& keys,
                      Interpolation interpolation = Interpolation::Linear);
  ClipBuilder& event(float time, std::string operation, OpArg arg = {});
  ClipBuilder& eventAtEnd(std::string operation, OpArg arg = {});

  std::shared_ptr<AnimationClip> build() const { return std::make_shared<AnimationClip>(clip_); }
  operator ClipPtr() const { return build(); }

 private:
  template <int N, class V>
  ClipBuilder& components(std::string path, std::string component, const std::string& property,
                          const std::vector<std::pair<float, V>>& keys,
                          Interpolation interpolation);
  AnimationClip clip_;
};

}  // namespace cb
