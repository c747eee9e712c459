#pragma once
// A scene: the objects it owns, in creation order, and its roots in order. Scene order (roots in
// order, each subtree depth-first) is the order of finds and of the driver's "#Type[i]".

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_object.hpp"

namespace cb {

class Engine;

class Scene {
 public:
  Scene(Engine& engine, std::string name, int buildIndex);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  Engine& engine() const { return engine_; }

  // A new empty object, as a root or under `parent` (which must be of this scene).
  SceneObject& create(std::string name, SceneObject* parent = nullptr);

  const std::vector<SceneObject*>& roots() const { return roots_; }
  std::size_t objectCount() const { return objects_.size(); }
  // Every object in scene order.
  void forEach(const std::function<void(SceneObject&)>& fn) const;
  // The first object in scene order for which `pred` is true; the walk stops there.
  template <class Pred>
  SceneObject* findFirst(Pred&& pred) const;
  // A root by name, or an object by name path "Root/Child".
  SceneObject* find(std::string_view path) const;

 private:
  friend class SceneObject;
  friend class Engine;
  void addRoot(SceneObject* o);
  void removeRoot(SceneObject* o);
  std::unique_ptr<SceneObject> release(SceneObject* o);
  void adopt(std::unique_ptr<SceneObject> o);
  template <class Pred>
  static SceneObject* firstIn(SceneObject& o, Pred& pred);

  Engine& engine_;
  std::string name_;
  int buildIndex_;
  std::vector<std::unique_ptr<SceneObject>> objects_;
  std::vector<SceneObject*> roots_;
};

template <class Pred>
SceneObject* Scene::findFirst(Pred&& pred) const {
  // By index: the lists can grow under `pred` (children added).
  for (std::size_t i = 0; i < roots_.size(); ++i)
    if (SceneObject* o = firstIn(*roots_[i], pred)) return o;
  return nullptr;
}

template <class Pred>
SceneObject* Scene::firstIn(SceneObject& o, Pred& pred) {
  if (pred(o)) return &o;
  for (std::size_t i = 0; i < o.children().size(); ++i)
    if (SceneObject* found = firstIn(*o.children()[i], pred)) return found;
  return nullptr;
}

}  // namespace cb
