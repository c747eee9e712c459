#pragma once
// Weak, generation-checked handles. Every scene object and behaviour takes a slot in one
// registry; a handle remembers the slot and its generation, so once the thing is gone (destroyed,
// or its scene unloaded) the slot's generation moves on and the handle reads as none.

#include <cassert>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace cb {

struct HandleId {
  std::uint32_t index = 0;  // 0 is "none"
  std::uint32_t generation = 0;
  bool operator==(const HandleId&) const = default;
  explicit operator bool() const { return index != 0; }
};

class HandleRegistry {
 public:
  // Inline: every Ref read goes through it.
  static HandleRegistry& get() {
    static HandleRegistry instance;
    return instance;
  }

  HandleId acquire(void* target);
  void release(HandleId id);
  void* resolve(HandleId id) const {
    if (id.index == 0 || id.index >= slots_.size()) return nullptr;
    const Slot& s = slots_[id.index];
    return s.generation == id.generation ? s.target : nullptr;
  }
  std::size_t liveCount() const { return live_; }

 private:
  HandleRegistry();
  struct Slot {
    void* target = nullptr;
    std::uint32_t generation = 1;
  };
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> free_;
  std::size_t live_ = 0;
};

// Base of everything a handle can point at.
class Handled {
 public:
  Handled() : id_(HandleRegistry::get().acquire(this)) {}
  Handled(const Handled&) : Handled() {}
  Handled& operator=(const Handled&) { return *this; }
  virtual ~Handled() { HandleRegistry::get().release(id_); }
  HandleId handleId() const { return id_; }

 private:
  HandleId id_;
};

// A weak reference to T (a SceneObject or a behaviour type). Stale or unset reads as nullptr
// through get() and the bool test, so a checked use of a stale reference is a no-op. `->` and `*`
// are for references known to be live: reaching through a stale one is a fault in the caller,
// and debug builds stop there rather than hand out the null.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : id_(target ? static_cast<const Handled*>(target)->handleId() : HandleId{}) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
      : Ref(static_cast<T*>(other.get())) {}

  T* get() const {
    void* p = HandleRegistry::get().resolve(id_);
    return p ? static_cast<T*>(static_cast<Handled*>(p)) : nullptr;
  }
  T* operator->() const {
    T* p = get();
    assert(p && "a stale or unset Ref was dereferenced; test it or use get()");
    return p;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  bool operator==(const T* p) const { return get() == p; }

  HandleId id() const { return id_; }
  void setId(HandleId id) { id_ = id; }
  void reset() { id_ = {}; }

 private:
  HandleId id_;
};

}  // namespace cb
