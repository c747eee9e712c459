#pragma once
// The field visitor. Every behaviour (and every piece of static game state) lists its public
// fields once, in describe(Fields&). The same list serves template copies (references remapped),
// the driver (get/set by name), the debug inspector and tests. Fields take glm's vectors and
// quaternion by reference, so glm's declarations (fwd.hpp) do here; users include what they use.

#include <functional>
#include <glm/fwd.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/event.hpp"
#include "engine/core/handle.hpp"

namespace cb {

class SceneObject;
class Behaviour;
class Fields;

// How a visitor reaches the elements of a list without knowing their type.
struct ListAccess {
  std::function<std::size_t()> size;
  std::function<void(std::size_t)> resize;
  std::function<void(std::size_t, Fields&)> element;  // visits element i as a field named "[i]"
};

// What a reference field may point at: a scene object, or a behaviour of the named type.
struct RefInfo {
  bool toObject = true;
  std::string_view typeName;  // behaviour type, when !toObject
  // Checks that a resolved target fits the field's type (a behaviour of the right class).
  std::function<bool(Handled*)> accepts;
};

template <class T>
concept Describable = requires(T& t, Fields& f) {
  t.describe(f);
};

std::string_view demangledTypeName(const std::type_info& info);

class Fields {
 public:
  virtual ~Fields() = default;

  virtual void value(std::string_view name, int& v) = 0;
  virtual void value(std::string_view name, float& v) = 0;
  virtual void value(std::string_view name, double& v) = 0;
  virtual void value(std::string_view name, bool& v) = 0;
  virtual void value(std::string_view name, std::string& v) = 0;
  virtual void value(std::string_view name, glm::vec2& v) = 0;
  virtual void value(std::string_view name, glm::vec3& v) = 0;
  virtual void value(std::string_view name, glm::vec4& v) = 0;
  virtual void value(std::string_view name, glm::quat& v) = 0;
  virtual void reference(std::string_view name, HandleId& id, const RefInfo& info) = 0;
  virtual void event(std::string_view name, EventBase& e) = 0;
  virtual void record(std::string_view name, const std::function<void(Fields&)>& visit) = 0;
  virtual void list(std::string_view name, const ListAccess& access) = 0;

  // The one entry point behaviours use: field("coins", coins).
  template <class T>
  void field(std::string_view name, T& v) {
    if constexpr (std::is_enum_v<T>) {
      int i = static_cast<int>(v);
      value(name, i);
      v = static_cast<T>(i);
    } else if constexpr (std::is_base_of_v<EventBase, T>) {
      event(name, v);
    } else if constexpr (Describable<T>) {
      record(name, [&v](Fields& f) { v.describe(f); });
    } else {
      value(name, v);
    }
  }

  template <class T>
  void field(std::string_view name, Ref<T>& r) {
    HandleId id = r.id();
    reference(name, id, refInfo<T>());
    r.setId(id);
  }

  template <class T>
  void field(std::string_view name, std::vector<T>& v) {
    ListAccess access{[&v] { return v.size(); }, [&v](std::size_t n) { v.resize(n); },
                      [&v](std::size_t i, Fields& f) {
                        std::string elementName = "[" + std::to_string(i) + "]";
                        if constexpr (std::is_same_v<T, bool>) {
                          bool b = v[i];
                          f.field(elementName, b);
                          v[i] = b;
                        } else {
                          f.field(elementName, v[i]);
                        }
                      }};
    list(name, access);
  }

  template <class T>
  static RefInfo refInfo() {
    if constexpr (std::is_same_v<T, SceneObject>) {
      return RefInfo{true, "SceneObject", [](Handled* h) { return isSceneObject(h); }};
    } else {
      return RefInfo{false, demangledTypeName(typeid(T)),
                     [](Handled* h) { return dynamic_cast<T*>(h) != nullptr; }};
    }
  }

 private:
  static bool isSceneObject(Handled* h);
};

// A visitor that ignores everything; subclasses override what they care about.
class NullFields : public Fields {
 public:
  void value(std::string_view, int&) override {}
  void value(std::string_view, float&) override {}
  void value(std::string_view, double&) override {}
  void value(std::string_view, bool&) override {}
  void value(std::string_view, std::string&) override {}
  void value(std::string_view, glm::vec2&) override {}
  void value(std::string_view, glm::vec3&) override {}
  void value(std::string_view, glm::vec4&) override {}
  void value(std::string_view, glm::quat&) override {}
  void reference(std::string_view, HandleId&, const RefInfo&) override {}
  void event(std::string_view, EventBase&) override {}
  void record(std::string_view, const std::function<void(Fields&)>& visit) override {
    visit(*this);
  }
  void list(std::string_view, const ListAccess& access) override {
    for (std::size_t i = 0, n = access.size(); i < n; ++i) access.element(i, *this);
  }
};

// Rewrites every reference (and every persistent listener target) through a mapping; used when a
// template is copied so that references inside the copied subtree point at the copies.
class RefRemapper : public NullFields {
 public:
  explicit RefRemapper(std::function<HandleId(HandleId)> map) : map_(std::move(map)) {}
  void reference(std::string_view, HandleId& id, const RefInfo&) override { id = map_(id); }
  void event(std::string_view, EventBase& e) override {
    for (auto& call : e.persistent) {
      HandleId id = call.target.id();
      call.target.setId(map_(id));
    }
  }

 private:
  std::function<HandleId(HandleId)> map_;
};

}  // namespace cb
