/*
 * Turns sampled animation curves into property writes, through a table with one channel per
 * distinct binding. For each layer, lowest first, a caller runs beginLayer, sample and endLayer,
 * then calls write once after the last. Sampling leaves raw values in the channels, endLayer folds
 * them into one running value per channel, and write applies and clears those values. Clip lists
 * and pass lists refer to channels by index, so channels are added but not removed.
 */
#include "engine/anim/animator_bindings.hpp"

#include "engine/anim/anim_log.hpp"
#include "engine/core/scene_object.hpp"

namespace cb {

namespace {

float lerp(float a, float b, float t) { return a + (b - a) * t; }

// A negative component means all three axes: -1 with value 2 gives (2, 2, 2), and getComponent
// reads x for it.
void setComponent(glm::vec3& v, int component, float value) {
  if (component < 0) v = glm::vec3(value);
  else v[component] = value;
}

float getComponent(const glm::vec3& v, int component) { return v[component < 0 ? 0 : component]; }

}  // namespace

void AnimatorBindings::setRoot(SceneObject* root) {
  if (root_.get() == root) return;
  root_ = root;
  reset();
}

// Channels stay in place because clips_ holds indices into them. Old poseSlot values need no
// clearing, as poseOf checks a slot before using it.
void AnimatorBindings::reset() {
  for (auto& c : channels_) {
    c.target = {};
    c.missing = false;
  }
  poses_.clear();
}

void AnimatorBindings::retryMissing() {
  for (auto& c : channels_) c.missing = false;
}

int AnimatorBindings::channelFor(const CurveBinding& binding) {
  for (std::size_t i = 0; i < channels_.size(); ++i)
    if (channels_[i].binding == binding) return static_cast<int>(i);
  channels_.push_back({binding});
  return static_cast<int>(channels_.size()) - 1;
}

// Entry i is the channel of curve i, which sample relies on. The reference lasts until another
// clip is mapped, since that may move the lists.
const std::vector<int>& AnimatorBindings::channelsOf(const ClipPtr& clip) {
  for (auto& [c, list] : clips_)
    if (c == clip) {
      if (list.size() == clip->curves.size()) return list;
      list.clear();  // the clip gained curves since: map it again
      for (auto& curve : clip->curves) list.push_back(channelFor(curve.binding));
      return list;
    }
  std::vector<int> list;
  for (auto& curve : clip->curves) list.push_back(channelFor(curve.binding));
  return clips_.emplace_back(clip, std::move(list)).second;
}

// A target that has died is resolved again on its next sample. A failed search is remembered, so
// it is not repeated every frame.
bool AnimatorBindings::ensureTarget(Channel& c) {
  if (c.target.alive()) return true;
  SceneObject* root = root_.get();
  if (c.missing || !root) return false;
  std::string problem;
  c.target = PropertyBinding::resolve(*root, c.binding, problem);
  if (c.target.alive()) return true;
  c.missing = true;
  const std::string where =
      root->name + ":" + c.binding.path + ":" + c.binding.component + ":" + c.binding.property;
  animWarnOnce("bind:" + where, "animation of '" + root->name + "': " + problem);
  return false;
}

namespace {

// The index of the first entry `is` holds for, searched from `hint` round to just before it;
// the size when there is none. Each list holds an object at most once, so where the search
// starts does not change what it finds.
template <class T, class Is>
std::size_t findFrom(const std::vector<T>& list, std::size_t hint, Is&& is) {
  const std::size_t n = list.size();
  // Poses may have been erased since the hint was taken. With n = 5 and hint 3 the order is 3, 4,
  // 0, 1, 2.
  if (hint >= n) hint = 0;
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t i = hint + k < n ? hint + k : hint + k - n;
    if (is(list[i])) return i;
  }
  return n;
}

}  // namespace

AnimatorBindings::Pose& AnimatorBindings::poseOf(SceneObject& o, std::size_t& slot) {
  if (slot >= poses_.size() || poses_[slot].object != &o)
    slot = findFrom(poses_, slot, [&](const Pose& p) { return p.object == &o; });
  // findFrom returned the size, which is the index the new entry gets, so slot is already right.
  if (slot == poses_.size()) return poses_.emplace_back(Pose{&o, &o});
  Pose& p = poses_[slot];
  // An object gone and another made in its place: nothing of the old one's memo holds.
  if (p.ref.get() != &o) p = Pose{&o, &o};
  return p;
}

// Reads all three vectors even if one component is keyed: animating only y of the position must
// leave x and z as they stand.
AnimatorBindings::Pose& AnimatorBindings::loadedPoseOf(SceneObject& o, std::size_t& slot) {
  Pose& p = poseOf(o, slot);
  if (!p.loaded) {
    p.position = o.localPosition();
    p.euler = p.hasMemo && p.memoWritten == o.localRotation() ? p.memoEuler
                                                                : o.localEulerAngles();
    p.scale = o.localScale();
    p.loaded = true;
  }
  return p;
}

// Blending must start from the angles last written. If 120 reads back as 60, a half fade to 140
// gives 130 from the memo but 100 from the reading.
glm::vec3 AnimatorBindings::eulerOf(SceneObject& o, std::size_t& slot) {
  const Pose& p = poseOf(o, slot);
  if (p.loaded) return p.euler;
  return p.hasMemo && p.memoWritten == o.localRotation() ? p.memoEuler : o.localEulerAngles();
}

float AnimatorBindings::current(Channel& c) {
  SceneObject* o = c.target.object();
  switch (c.target.kind()) {
    case PropertyBinding::Kind::LocalPosition:
      return o ? getComponent(o->localPosition(), c.target.component()) : 0;
    case PropertyBinding::Kind::LocalEuler:
      return o ? getComponent(eulerOf(*o, c.poseSlot), c.target.component()) : 0;
    case PropertyBinding::Kind::LocalScale:
      return o ? getComponent(o->localScale(), c.target.component()) : 0;
    default:
      return c.target.read();
  }
}

void AnimatorBindings::beginLayer() { layerTouched_.clear(); }

void AnimatorBindings::sample(const ClipPtr& clip, float clipTime, bool fromState) {
  if (!clip) return;
  const std::vector<int>& list = channelsOf(clip);
  for (std::size_t i = 0; i < list.size(); ++i) {
    // Taken after channelsOf, which may grow channels_ and move its elements.
    Channel& c = channels_[static_cast<std::size_t>(list[i])];
    if (!ensureTarget(c)) continue;
    float v = clip->curves[i].curve.evaluate(clipTime);
    if (fromState) {
      c.from = v;
      c.hasFrom = true;
    } else {
      c.to = v;
      c.hasTo = true;
    }
    // Both sides of a fade may key this channel; the flag lists it once, so endLayer blends it
    // once.
    if (!c.touched) {
      c.touched = true;
      layerTouched_.push_back(list[i]);
    }
  }
}

void AnimatorBindings::endLayer(float w, float layerWeight) {
  for (int index : layerTouched_) {
    Channel& c = channels_[static_cast<std::size_t>(index)];
    const bool steps = c.target.discrete();
    // What lies under this layer: the layers below, else the property as it stands (read only
    // when needed, as a field behind the visitor costs a describe() call).
    auto below = [&] { return c.hasValue ? c.value : current(c); };
    bool has = true;
    float v = 0;
    if (c.hasFrom && c.hasTo) v = steps ? (w >= 0.5f ? c.to : c.from) : lerp(c.from, c.to, w);
    else if (c.hasFrom) v = c.from;
    else if (steps) {
      // A stepping property cannot be mixed, so before half the fade this layer contributes
      // nothing and what lies below stays.
      has = w >= 0.5f;
      v = c.to;
    } else v = w >= 1 ? c.to : lerp(below(), c.to, w);
    // With from 2, to 6 and w 0.25, v is 3 here; at layer weight 0.5 over a lower layer's 1 it
    // becomes 2.
    if (has && layerWeight < 1) {
      if (steps) has = layerWeight >= 0.5f;
      else v = lerp(below(), v, layerWeight);
    }
    if (has) {
      // Only the first layer to contribute finds hasValue false, so a channel is listed once per
      // pass.
      if (!c.hasValue) written_.push_back(index);
      c.value = v;
      c.hasValue = true;
    }
    c.hasFrom = c.hasTo = c.touched = false;
  }
  layerTouched_.clear();
}

void AnimatorBindings::write() {
  std::vector<int> activeFlags;
  for (int index : written_) {
    Channel& c = channels_[static_cast<std::size_t>(index)];
    // Otherwise the next pass would blend over this pass's value instead of the property as it
    // stands.
    c.hasValue = false;
    SceneObject* o = c.target.object();
    switch (c.target.kind()) {
      case PropertyBinding::Kind::LocalPosition:
        if (o) {
          Pose& p = loadedPoseOf(*o, c.poseSlot);
          setComponent(p.position, c.target.component(), c.value);
          p.hasPosition = true;
        }
        break;
      case PropertyBinding::Kind::LocalEuler:
        if (o) {
          Pose& p = loadedPoseOf(*o, c.poseSlot);
          setComponent(p.euler, c.target.component(), c.value);
          p.hasEuler = true;
        }
        break;
      case PropertyBinding::Kind::LocalScale:
        if (o) {
          Pose& p = loadedPoseOf(*o, c.poseSlot);
          setComponent(p.scale, c.target.component(), c.value);
          p.hasScale = true;
        }
        break;
      case PropertyBinding::Kind::Active:
        activeFlags.push_back(index);
        break;
      default:
        c.target.write(c.value);
        break;
    }
  }
  written_.clear();

  // Unchanged values are not written, so an object at rest keeps its pose version.
  for (auto& p : poses_) {
    if (!p.loaded) continue;
    SceneObject& o = *p.object;
    if (p.hasPosition && o.localPosition() != p.position) o.setLocalPosition(p.position);
    if (p.hasScale && o.localScale() != p.scale) o.setLocalScale(p.scale);
    // Compares with the memo, not with angles read from the object, which may differ for the same
    // rotation. A rotation changed from elsewhere fails the last test and is written over.
    if (p.hasEuler && (!p.hasMemo || p.memoEuler != p.euler || p.memoWritten != o.localRotation())) {
      o.setLocalEulerAngles(p.euler);
      p.hasMemo = true;
      p.memoEuler = p.euler;
      p.memoWritten = o.localRotation();
    }
    p.loaded = p.hasPosition = p.hasEuler = p.hasScale = false;
  }
  std::erase_if(poses_, [](const Pose& p) { return !p.ref; });

  // By now the transforms are set, so hooks run by these writes find the objects in their new
  // pose.
  for (int index : activeFlags) {
    const Channel& c = channels_[static_cast<std::size_t>(index)];
    c.target.write(c.value);
  }
}

}  // namespace cb
