#pragma once
// A behaviour: the game's code on a scene object, with configuration fields and hooks.
//
// Hooks, in the order the engine calls them within a frame: physics step (fixedUpdate), trigger
// and collision events, per frame (update), late per frame (lateUpdate). awake runs once when the
// object is first active; onEnable/onDisable pair with activity; start runs once before the first
// update. Only classes that override update/fixedUpdate/lateUpdate are visited for them.

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>

#include "engine/core/behaviour_type.hpp"
#include "engine/core/fields.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/operations.hpp"
#include "engine/core/routine.hpp"

namespace cb {

class SceneObject;
class Engine;
class Collider;
struct Collision;
struct Time;

class Behaviour;

class Behaviour : public Handled {
 public:
  Behaviour() = default;
  // Copies keep configuration (fields of the derived class) but not engine state.
  Behaviour(const Behaviour& o) : Handled(o), enabled_(o.enabled_), type_(o.type_) {}
  Behaviour& operator=(const Behaviour&) = delete;
  ~Behaviour() override;

  // ---- hooks
  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  virtual void fixedUpdate() {}
  virtual void update() {}
  virtual void lateUpdate() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}
  virtual void onTriggerEnter(Collider&) {}
  virtual void onTriggerStay(Collider&) {}
  virtual void onTriggerExit(Collider&) {}
  virtual void onCollisionEnter(const Collision&) {}
  virtual void onApplicationQuit() {}

  // ---- seeing inside
  virtual void describe(Fields&) {}
  virtual void operations(Operations&) {}
  std::string_view typeName() const { return type_ ? type_->name : std::string_view("Behaviour"); }
  const BehaviourType* type() const { return type_; }

  // ---- state
  SceneObject& object() const { return *object_; }
  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool isActiveAndEnabled() const;
  bool started() const { return started_; }

  Engine& engine() const;
  const Time& time() const;

  // ---- timed routines
  RoutineHandle startRoutine(Routine routine);
  void stopRoutine(RoutineHandle handle);
  void stopAllRoutines();

  // ---- delayed calls by operation name
  void invoke(std::string op, double delay);
  void invokeRepeating(std::string op, double first, double every);
  void cancelInvoke(std::string_view op);
  void cancelInvoke();
  bool isInvoking(std::string_view op) const;
  bool isInvoking() const;

  // The scene's single instance of T ("find single instance"), active objects only.
  template <class T, class E = Engine>
  T* findSingle() const {
    return static_cast<E&>(engine()).template findObjectOfType<T>();
  }
  // A piece of the engine (its physics, nav, UI, audio, input, random source, settings store...):
  // Engine::service<T>() of this behaviour's engine.
  template <class T, class E = Engine>
  T* service() const {
    return static_cast<E&>(engine()).template service<T>();
  }

 private:
  friend class SceneObject;
  friend class Engine;
  friend struct BehaviourType;
  SceneObject* object_ = nullptr;
  bool enabled_ = true;
  const BehaviourType* type_ = nullptr;
  bool awoken_ = false;
  bool enabledCalled_ = false;  // onEnable ran and onDisable has not
  bool started_ = false;
  bool destroyed_ = false;
  bool queuedStart_ = false;
  bool listed_ = false;
  static constexpr std::size_t kNotLive = static_cast<std::size_t>(-1);
  std::size_t liveSlot_ = kNotLive;  // where it is in its class's live list
};

template <class T>
const BehaviourType& BehaviourType::of() {
  static const BehaviourType& type = []() -> const BehaviourType& {
    static BehaviourType t;
    t.name = demangledTypeName(typeid(T));
    t.index = typeIndexOf<T>();
    if constexpr (std::is_copy_constructible_v<T>) {
      t.clone = [](const Behaviour& b) -> std::unique_ptr<Behaviour> {
        return std::make_unique<T>(static_cast<const T&>(b));
      };
    }
    t.hasUpdate = !std::is_same_v<decltype(&T::update), decltype(&Behaviour::update)>;
    t.hasFixedUpdate =
        !std::is_same_v<decltype(&T::fixedUpdate), decltype(&Behaviour::fixedUpdate)>;
    t.hasLateUpdate = !std::is_same_v<decltype(&T::lateUpdate), decltype(&Behaviour::lateUpdate)>;
    t.hasTriggerHooks =
        !std::is_same_v<decltype(&T::onTriggerEnter), decltype(&Behaviour::onTriggerEnter)> ||
        !std::is_same_v<decltype(&T::onTriggerStay), decltype(&Behaviour::onTriggerStay)> ||
        !std::is_same_v<decltype(&T::onTriggerExit), decltype(&Behaviour::onTriggerExit)>;
    enrol(t);
    return t;
  }();
  return type;
}

// `b` as a T, or nullptr: the class's kept answer in place of a dynamic_cast on every call.
template <class T>
T* behaviourAs(Behaviour* b) {
  if constexpr (std::is_same_v<T, Behaviour>) {
    return b;
  } else {
    if (!b) return nullptr;
    const BehaviourType* type = b->type();
    if (!type) return dynamic_cast<T*>(b);
    if (!type->isA<T>(*b)) return nullptr;
    // A base other than Behaviour (an interface beside it) needs the cross cast.
    if constexpr (requires { static_cast<T*>(b); }) return static_cast<T*>(b);
    else return dynamic_cast<T*>(b);
  }
}

template <class T, class F, class... Args>
void Operations::run(Behaviour& b, F fn, Args&&... args) {
  T& self = static_cast<T&>(b);
  using R = decltype((self.*fn)(std::forward<Args>(args)...));
  if constexpr (std::is_same_v<R, Routine>) {
    b.startRoutine((self.*fn)(std::forward<Args>(args)...));
  } else {
    (self.*fn)(std::forward<Args>(args)...);
  }
}

}  // namespace cb
