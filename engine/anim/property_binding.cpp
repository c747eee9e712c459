/*
 * Resolves a curve's path, component and property to a place in the scene, then reads and writes
 * floats there. resolve() finds the object, then either a property of the object itself or a
 * behaviour's field, which FieldFinder locates by walking describe(). The address it reports
 * decides the access: a lasting one is kept and used directly, while one on the stack means
 * describe() is walked again on each read or write. In both cases readAt() and writeAt() convert
 * between float and the field's type.
 */
#include "engine/anim/property_binding.hpp"

#include <pthread.h>

#include <cmath>
#include <cstdint>
#include <functional>

#include "engine/core/behaviour.hpp"
#include "engine/core/fields.hpp"
#include "engine/core/scene_object.hpp"

namespace cb {

namespace {

// What FieldFinder reports for a match. For a vector, address is its first component and width its
// size, so component can be used as an index from address.
struct FieldHit {
  ValueKind kind = ValueKind::Float;
  void* address = nullptr;
  int width = 1;
  int component = -1;  // for vectors: the component named, or -1 for all
};

// Position and colour letters share indices, so "color.a" and "color.w" name the same component.
// Anything but a single known letter gives -1, which callers must test before indexing.
int componentIndex(std::string_view suffix) {
  if (suffix.size() != 1) return -1;
  switch (suffix[0]) {
    case 'x':
    case 'r':
      return 0;
    case 'y':
    case 'g':
      return 1;
    case 'z':
    case 'b':
      return 2;
    case 'w':
    case 'a':
      return 3;
    default:
      return -1;
  }
}

// Finds the field a property path names ("alpha", "color.a", "shadow.offset.y") in describe().
class FieldFinder : public NullFields {
 public:
  // The path is held as a view, so the string behind it must outlive the finder. The callback runs
  // inside describe(), while the field's address is certain to be valid.
  FieldFinder(std::string_view path, std::function<void(const FieldHit&)> onHit)
      : path_(path), onHit_(std::move(onHit)) {}
  bool found() const { return found_; }

  void value(std::string_view n, int& v) override { scalar(n, ValueKind::Int, &v); }
  void value(std::string_view n, float& v) override { scalar(n, ValueKind::Float, &v); }
  void value(std::string_view n, double& v) override { scalar(n, ValueKind::Double, &v); }
  void value(std::string_view n, bool& v) override { scalar(n, ValueKind::Bool, &v); }
  void value(std::string_view n, glm::vec2& v) override { vector(n, &v.x, 2); }
  void value(std::string_view n, glm::vec3& v) override { vector(n, &v.x, 3); }
  void value(std::string_view n, glm::vec4& v) override { vector(n, &v.x, 4); }
  // Descends only into records the path passes through. For "shadow.offset.y" the record "shadow"
  // makes the prefix "shadow.", the vector "offset" then matches with ".y" left over, and that
  // selects component 1. The outer prefix is restored afterwards so that the fields that follow
  // are compared at their own level.
  void record(std::string_view n, const std::function<void(Fields&)>& visit) override {
    if (found_) return;
    std::string full = prefix_ + std::string(n) + ".";
    if (path_.substr(0, full.size()) != full) return;
    std::string saved = std::move(prefix_);
    prefix_ = std::move(full);
    visit(*this);
    prefix_ = std::move(saved);
  }
  void list(std::string_view, const ListAccess&) override {}

 private:
  // Whether the path starts with this field's full name; `rest` is what follows it.
  bool matches(std::string_view n, std::string_view& rest) const {
    // The first match wins: once found_ is set, later fields of the same name are ignored. The
    // size test comes first so that the second substr() cannot start beyond the end of the path.
    if (found_ || path_.size() < prefix_.size() + n.size()) return false;
    if (path_.substr(0, prefix_.size()) != prefix_ || path_.substr(prefix_.size(), n.size()) != n)
      return false;
    rest = path_.substr(prefix_.size() + n.size());
    return true;
  }
  void scalar(std::string_view n, ValueKind kind, void* address) {
    std::string_view rest;
    // A leftover means the path names something longer: "alpha" must not match "alphaScale", nor
    // can a scalar have a component.
    if (!matches(n, rest) || !rest.empty()) return;
    hit({kind, address, 1, -1});
  }
  void vector(std::string_view n, float* first, int width) {
    std::string_view rest;
    if (!matches(n, rest)) return;
    if (rest.empty()) return hit({ValueKind::Float, first, width, -1});
    // Without the dot the name was only a prefix, as "color" is of "colorTint".
    if (rest[0] != '.') return;
    int c = componentIndex(rest.substr(1));
    // The width test rejects a component the vector lacks, such as ".z" on a vec2, which would
    // otherwise address memory past it.
    if (c >= 0 && c < width) hit({ValueKind::Float, first, width, c});
  }
  void hit(const FieldHit& h) {
    found_ = true;
    onHit_(h);
  }

  std::string_view path_;
  std::string prefix_;
  std::function<void(const FieldHit&)> onHit_;
  bool found_ = false;
};

// Whether an address lies on this thread's stack: describe() handed over a temporary.
bool onThisStack(const void* p) {
  // The bounds are per thread and asked for once; high stays 0 until the query succeeds, so a
  // failed query is tried again on the next call.
  thread_local std::uintptr_t low = 0, high = 0;
  if (high == 0) {
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0) return false;
    void* base = nullptr;
    std::size_t size = 0;
    pthread_attr_getstack(&attr, &base, &size);
    pthread_attr_destroy(&attr);
    low = reinterpret_cast<std::uintptr_t>(base);
    high = low + size;
  }
  auto a = reinterpret_cast<std::uintptr_t>(p);
  return a >= low && a < high;
}

// A vector bound as a whole is read through its first component, though writeAt() sets all of
// them.
float readAt(const FieldHit& h) {
  switch (h.kind) {
    case ValueKind::Float:
      return static_cast<float*>(h.address)[h.component < 0 ? 0 : h.component];
    case ValueKind::Double:
      return static_cast<float>(*static_cast<double*>(h.address));
    case ValueKind::Int:
      return static_cast<float>(*static_cast<int*>(h.address));
    case ValueKind::Bool:
      return *static_cast<bool*>(h.address) ? 1.0f : 0.0f;
  }
  return 0;
}

void writeAt(const FieldHit& h, float v) {
  switch (h.kind) {
    case ValueKind::Float: {
      float* f = static_cast<float*>(h.address);
      if (h.component >= 0) f[h.component] = v;
      else
        for (int i = 0; i < h.width; ++i) f[i] = v;
      break;
    }
    case ValueKind::Double:
      *static_cast<double*>(h.address) = v;
      break;
    // Rounds to the nearest integer, halves away from zero: 2.5 becomes 3 and -2.5 becomes -3. A
    // plain cast would hold back a rising value until it reached the next integer.
    case ValueKind::Int:
      *static_cast<int*>(h.address) = static_cast<int>(std::lround(v));
      break;
    case ValueKind::Bool:
      *static_cast<bool*>(h.address) = v > 0.5f;
      break;
  }
}

// Splits "localPosition.y" into the base name and component 1; without a dot the component stays
// -1. Transform vectors have three axes, so index 3 is refused, and "active" accepts no suffix.
// The kind is written only on success.
bool parseTransform(std::string_view property, PropertyBinding::Kind& kind, int& component) {
  auto dot = property.find('.');
  std::string_view base = property.substr(0, dot);
  component = -1;
  if (dot != std::string_view::npos) {
    component = componentIndex(property.substr(dot + 1));
    if (component < 0 || component > 2) return false;
  }
  if (base == "localPosition") kind = PropertyBinding::Kind::LocalPosition;
  else if (base == "localEulerAngles") kind = PropertyBinding::Kind::LocalEuler;
  else if (base == "localScale") kind = PropertyBinding::Kind::LocalScale;
  else if (base == "active" && dot == std::string_view::npos) kind = PropertyBinding::Kind::Active;
  else return false;
  return true;
}

}  // namespace

// Failures return a binding whose kind is still None, so alive() is false and read() and write()
// do nothing. The kind is set only once the target is known.
PropertyBinding PropertyBinding::resolve(SceneObject& root, const CurveBinding& b,
                                         std::string& problem) {
  PropertyBinding out;
  SceneObject* target = b.path.empty() ? &root : root.find(b.path);
  if (!target) {
    problem = "no object '" + b.path + "' below '" + root.name + "'";
    return out;
  }
  if (b.component.empty() || b.component == "Transform") {
    if (!parseTransform(b.property, out.kind_, out.component_)) {
      out.kind_ = Kind::None;
      problem = "objects have no property '" + b.property + "'";
      return out;
    }
    out.object_ = target;
    return out;
  }
  if (Behaviour* behaviour = target->getByTypeName(b.component)) {
    FieldHit found;
    // The hit is copied out because the finder hands it over by reference during the visit. This
    // visit only locates the field; its value is neither read nor changed.
    FieldFinder finder(b.property, [&](const FieldHit& h) { found = h; });
    behaviour->describe(finder);
    if (!finder.found()) {
      problem =
          b.component + " on '" + target->name + "' has no animatable field '" + b.property + "'";
      return out;
    }
    out.object_ = target;
    out.behaviour_ = behaviour;
    out.valueKind_ = found.kind;
    out.width_ = found.width;
    out.component_ = found.component;
    // A stack address is dead once describe() returns, so it must not be stored. The property path
    // is kept instead and looked up on each access.
    if (onThisStack(found.address)) {
      out.kind_ = Kind::Visitor;
      out.fieldPath_ = b.property;
    } else {
      out.kind_ = Kind::Direct;
      out.address_ = found.address;
    }
    return out;
  }
  problem = "'" + target->name + "' has no " + b.component;
  return out;
}

bool PropertyBinding::discrete() const {
  if (kind_ == Kind::Active) return true;
  return (kind_ == Kind::Direct || kind_ == Kind::Visitor) &&
         (valueKind_ == ValueKind::Int || valueKind_ == ValueKind::Bool);
}

float PropertyBinding::read() const {
  if (kind_ == Kind::Active) {
    SceneObject* o = object_.get();
    return o && o->activeSelf() ? 1.0f : 0.0f;
  }
  if (kind_ == Kind::Direct) {
    // The address points to a field reached through the behaviour, so the handle has to be checked
    // before each use of it.
    if (!behaviour_.get()) return 0;
    return readAt({valueKind_, address_, width_, component_});
  }
  if (kind_ == Kind::Visitor) {
    Behaviour* b = behaviour_.get();
    if (!b) return 0;
    float v = 0;
    // The read happens inside the callback, because the temporary exists only while describe()
    // runs. If no field matches, the result stays 0.
    FieldFinder finder(fieldPath_, [&](const FieldHit& h) { v = readAt(h); });
    b->describe(finder);
    return v;
  }
  return 0;
}

void PropertyBinding::write(float v) const {
  if (kind_ == Kind::Active) {
    if (SceneObject* o = object_.get()) o->setActive(v > 0.5f);
    return;
  }
  if (kind_ == Kind::Direct) {
    if (behaviour_.get()) writeAt({valueKind_, address_, width_, component_}, v);
    return;
  }
  if (kind_ == Kind::Visitor) {
    if (Behaviour* b = behaviour_.get()) {
      // Writes into the temporary while describe() is still running, so that describe() sees the
      // new value when the visitor returns.
      FieldFinder finder(fieldPath_, [&](const FieldHit& h) { writeAt(h, v); });
      b->describe(finder);
    }
  }
}

}  // namespace cb
