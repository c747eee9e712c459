#pragma once
// An animator's table of animated properties ("channels"): one per distinct binding of the clips it
// has played, resolved once and kept until its target goes away. Each pass samples the clips of
// every layer into the channels, blends them, and writes each channel once: transform values
// grouped per object, the active flags last (switching an object off runs its hooks).
//
// Blending within a layer, with w the weight of the state faded to:
//   keyed by both states   lerp(from, to, w)         (steps: `to` from w >= 0.5)
//   only by the state left its value, until the fade ends
//   only by the new state  lerp(current value, to, w)
// and a layer over the layers below: lerp(below or current value, layer value, layer weight).

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/animation_clip.hpp"
#include "engine/anim/property_binding.hpp"
#include "engine/core/handle.hpp"

namespace cb {

class SceneObject;

class AnimatorBindings {
 public:
  // The object curve paths start from; changing it forgets every target.
  void setRoot(SceneObject* root);
  // Forgets every resolved target; they are found again on next use.
  void reset();
  // Lets targets that could not be found be looked for again (a state was entered).
  void retryMissing();

  // ---- a pass
  void beginLayer();
  // Samples every curve of `clip` at `clipTime` (seconds, already wrapped or clamped).
  void sample(const ClipPtr& clip, float clipTime, bool fromState);
  void endLayer(float fadeWeight, float layerWeight);
  void write();

 private:
  struct Channel {
    CurveBinding binding;
    PropertyBinding target;
    bool missing = false;  // looked for and not found; not looked for again until retryMissing
    float from = 0, to = 0, value = 0;
    bool hasFrom = false, hasTo = false, hasValue = false, touched = false;
    // Where its object's pose stood in the poses of the last write: the channels are written in
    // the same order each frame, so the poses come out in the same order too.
    std::size_t poseSlot = 0;
  };
  // What a pass writes to one object's transform. Kept from pass to pass, as the channels find
  // their objects' poses at the same places each time; `loaded` when this pass has read the
  // object's current values into it.
  struct Pose {
    Ref<SceneObject> ref;
    SceneObject* object;
    glm::vec3 position{0.0f}, euler{0.0f}, scale{1.0f};
    bool loaded = false, hasPosition = false, hasEuler = false, hasScale = false;
    // Euler angles read back from a rotation need not be the ones written (120° about x reads
    // as 60° with y and z turned half round), so the angles last written are kept while the
    // rotation is still the one they made.
    bool hasMemo = false;
    glm::vec3 memoEuler{0.0f};
    glm::quat memoWritten{1.0f, 0.0f, 0.0f, 0.0f};
  };

  const std::vector<int>& channelsOf(const ClipPtr& clip);
  int channelFor(const CurveBinding& binding);
  bool ensureTarget(Channel& c);
  float current(Channel& c);
  // The object's local euler angles: the ones last written while its rotation is unchanged.
  glm::vec3 eulerOf(SceneObject& o, std::size_t& slot);
  // The pose entry of `o`, looked for first at `slot` (left where it was found).
  Pose& poseOf(SceneObject& o, std::size_t& slot);
  // The same, with the object's current values read in when this pass has not yet.
  Pose& loadedPoseOf(SceneObject& o, std::size_t& slot);

  Ref<SceneObject> root_;
  std::vector<Channel> channels_;
  std::vector<std::pair<ClipPtr, std::vector<int>>> clips_;
  std::vector<int> layerTouched_, written_;
  std::vector<Pose> poses_;
};

}  // namespace cb
