#pragma once
// What the engine knows of each behaviour class, and the cheap "is this a T" the finds use.
//
// Every class the engine is asked about gets a small index the first time it is named. Whether a
// behaviour class is a T depends only on the two classes, so the answer is worked out once (one
// dynamic_cast on the first behaviour of the class seen) and kept in the class's table; from then
// on the question costs an array read. The tables are main-thread only, as the scene is.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace cb {

class Behaviour;
class Operations;

using TypeIndex = std::uint32_t;

TypeIndex nextTypeIndex();

template <class T>
TypeIndex typeIndexOf() {
  static const TypeIndex index = nextTypeIndex();
  return index;
}

std::string_view demangledTypeName(const std::type_info& info);

// What the engine knows of each behaviour class: its name, how to copy one, which frame hooks it
// overrides, its named operations, and the behaviours of it that exist.
struct BehaviourType {
  std::string_view name;
  TypeIndex index = 0;
  std::unique_ptr<Behaviour> (*clone)(const Behaviour&) = nullptr;
  bool hasUpdate = false;
  bool hasFixedUpdate = false;
  bool hasLateUpdate = false;
  // Whether it overrides any of the trigger hooks: the others' hooks do nothing, so trigger
  // events need not reach them.
  bool hasTriggerHooks = false;
  // Behaviours of exactly this class on an object, from attaching to deletion, in no order.
  const std::vector<Behaviour*>& live() const { return live_; }

  const Operations& operations(Behaviour& sample) const;

  // Whether behaviours of this class are T; `sample` is one of them, asked once per T.
  template <class T>
  bool isA(const Behaviour& sample) const;
  // Every class of that short name (two namespaces may each have one); empty when none is known,
  // and then no behaviour of that name exists.
  static const std::vector<const BehaviourType*>& named(std::string_view name);
  // Calls `fn` with every behaviour that exists and is a T: the finds' candidates, without a walk
  // of the scene.
  template <class T, class Fn>
  static void forEachLive(Fn&& fn);
  // How many behaviours that are a T exist.
  template <class T>
  static std::size_t countLive();

  template <class T>
  static const BehaviourType& of();

 private:
  static void enrol(const BehaviourType& type);
  static const std::vector<const BehaviourType*>& all();
  bool castAnswer(TypeIndex target, bool yes) const;
  friend class Engine;
  friend class Behaviour;
  void addLive(Behaviour& b) const;
  void removeLive(Behaviour& b) const;

  mutable std::vector<Behaviour*> live_;

  mutable std::vector<std::int8_t> isA_;  // by T's index: 0 unknown, 1 yes, -1 no
  mutable std::unique_ptr<Operations> ops_;
};

template <class T>
bool BehaviourType::isA(const Behaviour& sample) const {
  TypeIndex i = typeIndexOf<T>();
  if (i == index) return true;
  if (i < isA_.size() && isA_[i] != 0) return isA_[i] > 0;
  return castAnswer(i, dynamic_cast<const T*>(&sample) != nullptr);
}

template <class T, class Fn>
void BehaviourType::forEachLive(Fn&& fn) {
  for (const BehaviourType* t : all()) {
    if (t->live_.empty() || !t->isA<T>(*t->live_.front())) continue;
    for (Behaviour* b : t->live_) fn(*b);
  }
}

template <class T>
std::size_t BehaviourType::countLive() {
  std::size_t n = 0;
  for (const BehaviourType* t : all())
    if (!t->live_.empty() && t->isA<T>(*t->live_.front())) n += t->live_.size();
  return n;
}

}  // namespace cb
