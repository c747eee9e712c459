#pragma once
// An animation clip: a length, a loop flag, curves that key properties of objects below the
// animator's object, and events that call named operations on the animator's object.
//
// A curve's binding names what it drives:
//   path       "" for the animator's own object, or a name path below it ("Panel/Title")
//   component  "" (or "Transform") for the object itself, else a behaviour type name
//   ("RectTransform") property   on the object: "active", "localPosition", "localEulerAngles",
//   "localScale" and
//              their ".x" ".y" ".z"; on a behaviour: a field name from its describe() ("alpha"),
//              or a component of a vector field ("anchoredPosition.x", "color.a"), or a field of a
//              nested record ("shadow.offset.y"). A whole vector property takes the curve's value
//              on every component (a uniform "localScale").
// "active", bool and int properties change in steps.

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animation_curve.hpp"
#include "engine/core/op_arg.hpp"

namespace cb {

struct CurveBinding {
  std::string path;
  std::string component;
  std::string property;
  bool operator==(const CurveBinding&) const = default;
};

struct ClipCurve {
  CurveBinding binding;
  AnimationCurve curve;
};

struct AnimationEvent {
  float time = 0;  // seconds into the clip
  std::string operation;
  OpArg arg;  // none, or an int, float or string passed to the operation
};

struct AnimationClip {
  AnimationClip() = default;
  AnimationClip(std::string name, float length, bool loop = false)
      : name(std::move(name)), length(length), loop(loop) {}

  std::string name;
  float length = 0;  // seconds
  bool loop = false;
  std::vector<ClipCurve> curves;
  std::vector<AnimationEvent> events;  // in time order

  void addCurve(CurveBinding binding, AnimationCurve curve);
  // Keeps the events in time order; events at the same time keep the order they were added.
  void addEvent(AnimationEvent event);
};

using ClipPtr = std::shared_ptr<const AnimationClip>;

}  // namespace cb
