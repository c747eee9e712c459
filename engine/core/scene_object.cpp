/*
 * Implements the object tree: activity, sibling order, name lookup, reparenting and transforms.
 * Local position, rotation and scale are the stored truth; world values are caches rebuilt on
 * demand through the parents. Setters for world values convert to local ones first, and each
 * change ends in markWorldDirty(), which marks the subtree and lists watched objects with the
 * engine. Changes of parent or active flag recompute activity down the subtree and tell the engine
 * only if this object's effective state changed.
 */
#include "engine/core/scene_object.hpp"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"

namespace cb {

namespace {
// fmod keeps the sign of its input, so -450 gives -90 and then 270. Values within 0.0001 of a full
// turn become 0, so rounding noise does not show as 359.9999.
float wrapDegrees(float d) {
  d = std::fmod(d, 360.0f);
  if (d < 0) d += 360.0f;
  if (d >= 360.0f - 1e-4f) d = 0;
  return d;
}
}  // namespace

// The rightmost factor acts first: the turn about z, then x, then y. quatToEuler relies on this
// order.
glm::quat eulerToQuat(const glm::vec3& e) {
  glm::vec3 r = glm::radians(e);
  glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
  glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
  glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  return qy * qx * qz;
}

glm::vec3 quatToEuler(const glm::quat& q) {
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  auto at = [&](int row, int col) { return m[col][row]; };
  // For this rotation order, row 1, column 2 of the matrix is -sin(x). Rounding can push it
  // slightly past 1, where asin would give NaN, hence the clamp.
  float sx = std::clamp(-at(1, 2), -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  if (std::abs(sx) < 0.99999f) {
    y = std::atan2(at(0, 2), at(2, 2));
    z = std::atan2(at(1, 0), at(1, 1));
  } else {
    // With x near 90 or -90 degrees, y and z turn about the same axis and cannot be told apart, so
    // z is set to 0 and y takes the whole turn.
    y = std::atan2(-at(2, 0), at(0, 0));
    z = 0;
  }
  glm::vec3 d = glm::degrees(glm::vec3(x, y, z));
  return {wrapDegrees(d.x), wrapDegrees(d.y), wrapDegrees(d.z)};
}

SceneObject::SceneObject(Scene& scene, std::string n) : name(std::move(n)), scene_(&scene) {}

SceneObject::~SceneObject() = default;

Engine& SceneObject::engine() const { return scene_->engine(); }

// The object's own flag is set before the recursion, because each child reads its parent's result.
void SceneObject::refreshActivity() {
  activeInHierarchy_ = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
  for (auto* c : children_) c->refreshActivity();
}

void SceneObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  bool was = activeInHierarchy();
  activeSelf_ = active;
  refreshActivity();
  bool now = activeInHierarchy();
  // Under an inactive parent only activeSelf_ changes, and the engine hears nothing.
  if (was != now) engine().objectActivityChanged(*this, now);
}

SceneObject* SceneObject::child(int k) const {
  if (k < 0 || k >= childCount()) return nullptr;
  return children_[static_cast<std::size_t>(k)];
}

int SceneObject::siblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : scene_->roots();
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void SceneObject::setSiblingIndex(int index) {
  auto& list = parent_ ? parent_->children_ : scene_->roots_;
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  list.erase(it);
  // The object is already out of the list, so the upper bound is the number of its siblings: in a
  // list of 3, index 5 becomes 2, the last place.
  index = std::clamp(index, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + index, this);
}

SceneObject* SceneObject::root() {
  SceneObject* o = this;
  while (o->parent_) o = o->parent_;
  return o;
}

// An empty path gives the object itself, and empty parts are skipped, so "a//b" equals "a/b". At
// each level the first matching child not pending destruction is taken, with no return to a later
// one of the same name.
SceneObject* SceneObject::find(std::string_view path) const {
  const SceneObject* o = this;
  while (!path.empty() && o) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty()) continue;
    const SceneObject* next = nullptr;
    for (auto* c : o->children_)
      if (c->name == part && !c->destroyPending_) {
        next = c;
        break;
      }
    o = next;
  }
  return const_cast<SceneObject*>(o);
}

std::string SceneObject::path() const {
  std::string p;
  for (const SceneObject* o = this; o; o = o->parent_) p = "/" + o->name + p;
  return p;
}

bool SceneObject::isChildOf(const SceneObject& ancestor) const {
  for (const SceneObject* o = parent_; o; o = o->parent_)
    if (o == &ancestor) return true;
  return false;
}

// Leaves the object in no child or root list; the caller must link it again, as setParent does.
void SceneObject::detachFromParent() {
  if (parent_) {
    std::erase(parent_->children_, this);
    parent_ = nullptr;
  } else {
    scene_->removeRoot(this);
  }
}

// With keepWorld the world pose is preserved by computing new local values; otherwise the local
// values stay and the world pose follows the new parent.
void SceneObject::setParent(SceneObject* parent, bool keepWorld) {
  if (parent == parent_) return;
  if (parent == this || (parent && parent->isChildOf(*this))) {
    logWarning("setParent: '" + name + "' cannot go under its own descendant");
    return;
  }
  // The world pose and activity are read before detaching, since both depend on the old parent.
  glm::vec3 wp = position();
  glm::quat wr = rotation();
  glm::vec3 ws = lossyScale();
  bool was = activeInHierarchy();
  detachFromParent();
  Scene* target = parent ? parent->scene_ : scene_;
  if (target != scene_) {
    // Moving between scenes (a survivor's child, say): ownership of the subtree moves too.
    std::vector<SceneObject*> subtree;
    std::function<void(SceneObject*)> collect = [&](SceneObject* o) {
      subtree.push_back(o);
      for (auto* c : o->children_) collect(c);
    };
    // The subtree is listed in full first, then each object's owning pointer moves to the target
    // scene and its scene_ is updated.
    collect(this);
    for (auto* o : subtree) {
      target->adopt(o->scene_->release(o));
      o->scene_ = target;
    }
  }
  parent_ = parent;
  if (parent) parent->children_.push_back(this);
  else scene_->addRoot(this);
  if (keepWorld) {
    glm::vec3 ps = parent ? parent->lossyScale() : glm::vec3(1);
    glm::quat pr = parent ? parent->rotation() : glm::quat(1, 0, 0, 0);
    localRotation_ = glm::inverse(pr) * wr;
    // Divides by the parent's scale without its sign, then puts the sign back: world 2 under a
    // parent of -4 gives -0.5. The lower bound prevents division by zero, and the tiny offset
    // makes a zero scale count as positive instead of giving sign 0.
    localScale_ = ws / glm::max(glm::abs(ps), glm::vec3(1e-6f)) * glm::sign(ps + glm::vec3(1e-12f));
    localPosition_ = parent ? glm::vec3(parent->worldToLocal() * glm::vec4(wp, 1)) : wp;
  }
  markWorldDirty();
  refreshActivity();
  bool now = activeInHierarchy();
  if (was != now) engine().objectActivityChanged(*this, now);
}

// Refreshing an object also refreshes its ancestors, so below a marked object everything is marked
// too. That is why children with both flags set can be skipped; clearing a flag on a child alone
// would break this. The two flags are separate because world values and pose versions are read
// independently.
void SceneObject::markWorldDirty() {
  worldDirty_ = true;
  poseStale_ = true;
  if (poseWatched_ && !movedListed_) {
    movedListed_ = true;
    engine().listMoved(*this);
  }
  for (auto* c : children_)
    if (!c->worldDirty_ || !c->poseStale_) c->markWorldDirty();
}

// Versions advance on reading, not on each change: three moves between two reads raise the number
// by one. Stale ancestors are advanced on the way up, which keeps the rule markWorldDirty() relies
// on.
std::uint64_t SceneObject::freshPoseVersion() const {
  // A fresh object has no stale ancestor.
  for (const SceneObject* o = this; o && o->poseStale_; o = o->parent_) {
    ++o->poseVersion_;
    o->poseStale_ = false;
  }
  return poseVersion_;
}

void SceneObject::watchPose() {
  if (poseWatched_) return;
  poseWatched_ = true;
  // Listed from its next change on: a stale object would not be marked again.
  poseVersion();
}

void SceneObject::setLocalPosition(const glm::vec3& p) {
  localPosition_ = p;
  markWorldDirty();
}

void SceneObject::setLocalRotation(const glm::quat& q) {
  localRotation_ = glm::normalize(q);
  markWorldDirty();
}

void SceneObject::setLocalScale(const glm::vec3& s) {
  localScale_ = s;
  markWorldDirty();
}

void SceneObject::refreshWorld() const {
  // A point is scaled first, then rotated, then moved.
  glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) *
                    glm::mat4_cast(localRotation_) * glm::scale(glm::mat4(1.0f), localScale_);
  if (parent_) {
    world_ = parent_->localToWorld() * local;
    // Rotation and scale are carried beside the matrix, because uneven scale under a rotated child
    // shears the matrix and they could not be read back from it. The scale is a product per axis,
    // so it is only approximate in that case.
    worldRotation_ = glm::normalize(parent_->rotation() * localRotation_);
    worldScale_ = parent_->lossyScale() * localScale_;
  } else {
    world_ = local;
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
  }
  worldDirty_ = false;
}

const glm::mat4& SceneObject::localToWorld() const {
  if (worldDirty_) refreshWorld();
  return world_;
}

glm::vec3 SceneObject::position() const { return glm::vec3(localToWorld()[3]); }

glm::quat SceneObject::rotation() const {
  if (worldDirty_) refreshWorld();
  return worldRotation_;
}

glm::vec3 SceneObject::lossyScale() const {
  if (worldDirty_) refreshWorld();
  return worldScale_;
}

void SceneObject::setPosition(const glm::vec3& p) {
  // The parent's inverse matrix takes the point into parent space; a root's local space is world
  // space.
  localPosition_ = parent_ ? glm::vec3(parent_->worldToLocal() * glm::vec4(p, 1.0f)) : p;
  markWorldDirty();
}

void SceneObject::setRotation(const glm::quat& q) {
  localRotation_ =
      parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : glm::normalize(q);
  markWorldDirty();
}

void SceneObject::setPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
  // Both parts first, then one walk of the subtree: the two setters in a row would walk it twice.
  if (parent_) {
    localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * q);
    localPosition_ = glm::vec3(parent_->worldToLocal() * glm::vec4(p, 1.0f));
  } else {
    localRotation_ = glm::normalize(q);
    localPosition_ = p;
  }
  markWorldDirty();
}

glm::vec3 SceneObject::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 SceneObject::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 SceneObject::up() const { return rotation() * glm::vec3(0, 1, 0); }

// Points use w = 1, so translation and scale apply; the direction versions below only rotate and
// keep the length.
glm::vec3 SceneObject::transformPoint(const glm::vec3& p) const {
  return glm::vec3(localToWorld() * glm::vec4(p, 1.0f));
}
glm::vec3 SceneObject::inverseTransformPoint(const glm::vec3& p) const {
  return glm::vec3(worldToLocal() * glm::vec4(p, 1.0f));
}
glm::vec3 SceneObject::transformDirection(const glm::vec3& d) const { return rotation() * d; }
glm::vec3 SceneObject::inverseTransformDirection(const glm::vec3& d) const {
  return glm::inverse(rotation()) * d;
}

// A target within 1e-6 of the object leaves the rotation unchanged, as there is no direction to
// normalize.
void SceneObject::lookAt(const glm::vec3& target, const glm::vec3& worldUp) {
  glm::vec3 dir = target - position();
  if (glm::length(dir) < 1e-6f) return;
  dir = glm::normalize(dir);
  // Looking almost along worldUp, within about 0.8 degrees, leaves no usable up direction, so the
  // z axis stands in for it.
  glm::vec3 upv =
      std::abs(glm::dot(dir, glm::normalize(worldUp))) > 0.9999f ? glm::vec3(0, 0, 1) : worldUp;
  // glm::quatLookAt looks down -z; our forward is +z.
  setRotation(glm::quatLookAt(-dir, upv));
}

// One name can stand for several types; the behaviour attached first that has one of them is
// returned.
Behaviour* SceneObject::getByTypeName(std::string_view typeName) const {
  const auto& types = BehaviourType::named(typeName);
  for (auto& b : behaviours_)
    if (std::find(types.begin(), types.end(), b->type()) != types.end()) return b.get();
  return nullptr;
}

// Takes ownership of a non-null behaviour. Its object_ and its place in the list are set before
// the engine is told, so the engine sees it fully attached.
Behaviour* SceneObject::attach(std::unique_ptr<Behaviour> b) {
  Behaviour* raw = b.get();
  raw->object_ = this;
  behaviours_.push_back(std::move(b));
  engine().behaviourAttached(*raw);
  return raw;
}

}  // namespace cb
