#pragma once
// A weak reference to the behaviour that implements an interface of the game: how a part calls
// another it may not include (a lower library calling up), typed, without naming its class. It
// reads as none once the behaviour is gone, like every reference between scene objects, and is
// described as a reference field, so scenes, copies and the driver see it as one.

#include <cstddef>
#include <string_view>
#include <type_traits>

#include "engine/core/behaviour.hpp"
#include "engine/core/fields.hpp"
#include "engine/core/handle.hpp"

namespace game {

template <class I>
class InterfaceRef {
 public:
  InterfaceRef() = default;
  InterfaceRef(std::nullptr_t) {}
  // From a behaviour that implements I.
  template <class B>
  requires(std::is_base_of_v<cb::Handled, B>&& std::is_convertible_v<B*, I*>)
      InterfaceRef(B* target)
      : id_(target ? static_cast<const cb::Handled*>(target)->handleId() : cb::HandleId{}) {}

  I* get() const {
    void* p = cb::HandleRegistry::get().resolve(id_);
    return p ? dynamic_cast<I*>(static_cast<cb::Handled*>(p)) : nullptr;
  }
  I* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }

  // The single implementer of I among the active objects `from` sees, or none.
  static InterfaceRef findSingle(const cb::Behaviour& from) {
    InterfaceRef r;
    if (auto* found = from.findSingle<I>())
      r.id_ = dynamic_cast<const cb::Handled&>(*found).handleId();
    return r;
  }

  void describe(cb::Fields& f, std::string_view name) {
    cb::HandleId id = id_;
    f.reference(name, id, cb::Fields::refInfo<I>());
    id_ = id;
  }

 private:
  cb::HandleId id_;
};

}  // namespace game
