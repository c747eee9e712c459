#pragma once
// Where a curve's value goes, resolved once from its binding (path, component, property) and kept
// until the target goes away. Fields of behaviours are found through describe(): the visitor
// captures the address of the named field, so each frame writes straight to it. A field that
// describe() hands over through a temporary (an enum, a value computed by a getter) cannot be
// held by address; it is read and written through the visitor every time instead.

#include <string>

#include "engine/anim/animation_clip.hpp"
#include "engine/core/handle.hpp"

namespace cb {

class SceneObject;
class Behaviour;

enum class ValueKind { Float, Double, Int, Bool };

class PropertyBinding {
 public:
  enum class Kind { None, Active, LocalPosition, LocalEuler, LocalScale, Direct, Visitor };

  // Resolves `binding` below `root`; on failure kind() is None and `problem` says why.
  static PropertyBinding resolve(SceneObject& root, const CurveBinding& binding,
                                 std::string& problem);

  Kind kind() const { return kind_; }
  // The target (object, and behaviour for fields) still exists.
  bool alive() const {
    if (kind_ == Kind::None) return false;
    return kind_ == Kind::Direct || kind_ == Kind::Visitor ? behaviour_.get() != nullptr
                                                           : object_.get() != nullptr;
  }
  // Changes in steps: the active flag, bool and int fields.
  bool discrete() const;
  SceneObject* object() const { return object_.get(); }
  // The vector component driven, or -1 for every component.
  int component() const { return component_; }

  // Fields and the active flag. Transform properties go through the animator's pose writer, which
  // keeps each object's Euler angles as written.
  float read() const;
  void write(float value) const;

 private:
  Kind kind_ = Kind::None;
  ValueKind valueKind_ = ValueKind::Float;
  Ref<SceneObject> object_;
  Ref<Behaviour> behaviour_;
  void* address_ = nullptr;  // Direct: the field (or its first component)
  int width_ = 1;            // number of components of a vector field
  int component_ = -1;
  std::string fieldPath_;  // Visitor: the property, looked up on every access
};

}  // namespace cb
