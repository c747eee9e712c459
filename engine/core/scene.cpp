/*
 * Owns scene objects and keeps the list of roots. Ownership sits in one flat list, while roots and
 * child lists hold plain pointers, so both sides must be updated together. Objects move between
 * scenes by release() and adopt(), which touch ownership only; the caller relinks the parent or
 * root lists.
 */
#include "engine/core/scene.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"

namespace cb {

Scene::Scene(Engine& engine, std::string name, int buildIndex)
    : engine_(engine), name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() {
  // Children before parents is not needed: objects hold no owning pointers to each other.
  objects_.clear();
}

// With a parent, the object goes to the parent's scene, whichever scene this is called on, and
// takes over its active state.
SceneObject& Scene::create(std::string name, SceneObject* parent) {
  Scene& home = parent ? parent->scene() : *this;
  auto obj = std::make_unique<SceneObject>(home, std::move(name));
  SceneObject* raw = obj.get();
  home.objects_.push_back(std::move(obj));
  if (parent) {
    raw->parent_ = parent;
    parent->children_.push_back(raw);
    raw->activeInHierarchy_ = parent->activeInHierarchy_;
  } else {
    home.roots_.push_back(raw);
  }
  return *raw;
}

void Scene::forEach(const std::function<void(SceneObject&)>& fn) const {
  findFirst([&](SceneObject& o) {
    fn(o);
    return false;
  });
}

SceneObject* Scene::find(std::string_view path) const {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  auto slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (auto* r : roots_) {
    if (r->name != first || r->destroyPending()) continue;
    if (slash == std::string_view::npos) return r;
    // A failed search goes on to the next root of the same name: with two roots "A", "A/B" is
    // found under the second if only that one has a "B".
    if (auto* o = r->find(path.substr(slash + 1))) return o;
  }
  return nullptr;
}

void Scene::addRoot(SceneObject* o) { roots_.push_back(o); }

void Scene::removeRoot(SceneObject* o) { std::erase(roots_, o); }

std::unique_ptr<SceneObject> Scene::release(SceneObject* o) {
  auto it = std::find_if(objects_.begin(), objects_.end(), [o](auto& p) { return p.get() == o; });
  if (it == objects_.end()) return nullptr;
  auto owned = std::move(*it);
  objects_.erase(it);
  return owned;
}

void Scene::adopt(std::unique_ptr<SceneObject> o) {
  if (o) objects_.push_back(std::move(o));
}

}  // namespace cb
