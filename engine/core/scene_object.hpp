#pragma once
// A scene object: name, tag, layer, active flags, a transform in a parent/children hierarchy, and
// the behaviours on it. Objects belong to a scene and are created and destroyed through it.
// Euler angles are degrees and apply z, then x, then y.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/handle.hpp"
#include "engine/core/object_tag.hpp"

namespace cb {

class Behaviour;
class Scene;
class Engine;

// Rotation from Euler angles in degrees, applied z, then x, then y.
glm::quat eulerToQuat(const glm::vec3& degrees);
// Euler angles (degrees, each in [0, 360)) of a rotation, for the same order.
glm::vec3 quatToEuler(const glm::quat& q);

class SceneObject : public Handled {
 public:
  SceneObject(Scene& scene, std::string name);
  ~SceneObject() override;
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  std::string name;
  ObjectTag tag{*this};
  int layer = 0;

  // ---- activity
  bool activeSelf() const { return activeSelf_; }
  // Own flag and every parent's; kept up to date on every change, so reading it costs nothing.
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool active);

  // ---- hierarchy
  SceneObject* parent() const { return parent_; }
  // Keeps the world pose by default, as moving an object under another should not teleport it.
  void setParent(SceneObject* parent, bool keepWorld = true);
  const std::vector<SceneObject*>& children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  SceneObject* child(int k) const;
  int siblingIndex() const;
  void setSiblingIndex(int index);
  SceneObject* root();
  // A descendant by name path ("Panel/Button"); nullptr when absent.
  SceneObject* find(std::string_view path) const;
  // "/Root/Child/Leaf"
  std::string path() const;
  bool isChildOf(const SceneObject& ancestor) const;

  // ---- transform (local values are stored; world values are derived and cached)
  glm::vec3 localPosition() const { return localPosition_; }
  glm::quat localRotation() const { return localRotation_; }
  glm::vec3 localScale() const { return localScale_; }
  glm::vec3 localEulerAngles() const { return quatToEuler(localRotation_); }
  void setLocalPosition(const glm::vec3& p);
  void setLocalRotation(const glm::quat& q);
  void setLocalScale(const glm::vec3& s);
  void setLocalEulerAngles(const glm::vec3& e) { setLocalRotation(eulerToQuat(e)); }

  glm::vec3 position() const;
  glm::quat rotation() const;
  glm::vec3 eulerAngles() const { return quatToEuler(rotation()); }
  glm::vec3 lossyScale() const;
  void setPosition(const glm::vec3& p);
  void setRotation(const glm::quat& q);
  void setEulerAngles(const glm::vec3& e) { setRotation(eulerToQuat(e)); }
  void setPositionAndRotation(const glm::vec3& p, const glm::quat& q);

  glm::vec3 forward() const;  // +z
  glm::vec3 right() const;    // +x
  glm::vec3 up() const;       // +y
  const glm::mat4& localToWorld() const;
  glm::mat4 worldToLocal() const { return glm::inverse(localToWorld()); }
  glm::vec3 transformPoint(const glm::vec3& p) const;
  glm::vec3 inverseTransformPoint(const glm::vec3& p) const;
  glm::vec3 transformDirection(const glm::vec3& d) const;
  glm::vec3 inverseTransformDirection(const glm::vec3& d) const;
  void lookAt(const glm::vec3& target, const glm::vec3& worldUp = {0, 1, 0});
  void translate(const glm::vec3& delta) { setPosition(position() + delta); }
  // Changes with every change of this object's world pose; systems use it to skip unchanged
  // ones. Several changes between two looks may show as one.
  std::uint64_t poseVersion() const { return poseStale_ ? freshPoseVersion() : poseVersion_; }
  // A watched object goes on the engine's list of moved objects (Engine::takeMovedObjects) at the
  // first change of its world pose after the list was last taken: a system that keeps a few
  // things in step with many objects visits only the moved ones.
  void watchPose();
  bool poseWatched() const { return poseWatched_; }

  // ---- behaviours
  template <class T, class... Args>
  T* add(Args&&... args);
  template <class T>
  T* get() const;
  template <class T>
  std::vector<T*> getAll() const;
  // This object first, then its descendants depth-first; inactive ones only when asked.
  template <class T>
  T* getInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> getAllInChildren(bool includeInactive = false) const;
  template <class T>
  T* getInParent() const;
  // The first behaviour here whose class has that short name ("RigidBody"), as the driver and
  // animation curves name them.
  Behaviour* getByTypeName(std::string_view typeName) const;
  const std::vector<std::unique_ptr<Behaviour>>& behaviours() const { return behaviours_; }

  Scene& scene() const { return *scene_; }
  Engine& engine() const;
  // Destruction was asked for; the object goes at the end of the frame.
  bool destroyPending() const { return destroyPending_; }

 private:
  friend class Scene;
  friend class Engine;
  void markWorldDirty();
  void refreshWorld() const;
  std::uint64_t freshPoseVersion() const;
  // Recomputes the cached activity of this object and its subtree from the parent chain.
  void refreshActivity();
  Behaviour* attach(std::unique_ptr<Behaviour> b);
  void detachFromParent();

  Scene* scene_;
  SceneObject* parent_ = nullptr;
  std::vector<SceneObject*> children_;
  // Marking a subtree reads these of every object below: they sit beside children_, so a visit
  // touches one stretch of each object's memory.
  mutable bool worldDirty_ = true;
  // The version moves on at the first look after a change (the stale flag), so marking a subtree
  // stops at objects already dirty and stale: a dirty object's descendants are all dirty, a stale
  // one's all stale (a look freshens the ancestors too), and a watched stale one is listed.
  mutable bool poseStale_ = true;
  bool poseWatched_ = false;
  bool movedListed_ = false;
  mutable std::uint64_t poseVersion_ = 0;
  std::vector<std::unique_ptr<Behaviour>> behaviours_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyPending_ = false;

  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
  // World values, worked out together when first asked for after a change.
  mutable glm::mat4 world_{1.0f};
  mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  mutable glm::vec3 worldScale_{1.0f};
  // Set by a find on the objects it walks down to (see Engine::walkMarked).
  mutable std::uint64_t walkMark_ = 0;
};

}  // namespace cb

#include "engine/core/behaviour.hpp"

namespace cb {

template <class T, class... Args>
T* SceneObject::add(Args&&... args) {
  static_assert(std::is_base_of_v<Behaviour, T>);
  auto b = std::make_unique<T>(std::forward<Args>(args)...);
  b->type_ = &BehaviourType::of<T>();
  return static_cast<T*>(attach(std::move(b)));
}

template <class T>
T* SceneObject::get() const {
  for (auto& b : behaviours_)
    if (auto* t = behaviourAs<T>(b.get())) return t;
  return nullptr;
}

template <class T>
std::vector<T*> SceneObject::getAll() const {
  std::vector<T*> out;
  for (auto& b : behaviours_)
    if (auto* t = behaviourAs<T>(b.get())) out.push_back(t);
  return out;
}

template <class T>
T* SceneObject::getInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return nullptr;
  if (auto* t = get<T>()) return t;
  for (auto* c : children_)
    if (auto* t = c->getInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> SceneObject::getAllInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !activeInHierarchy()) return out;
  for (auto* t : getAll<T>()) out.push_back(t);
  for (auto* c : children_)
    for (auto* t : c->getAllInChildren<T>(includeInactive)) out.push_back(t);
  return out;
}

template <class T>
T* SceneObject::getInParent() const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (auto* t = o->get<T>()) return t;
  return nullptr;
}

}  // namespace cb
