#include "engine/core/handle.hpp"

namespace cb {

HandleRegistry::HandleRegistry() { slots_.resize(1); }

HandleId HandleRegistry::acquire(void* target) {
  std::uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.push_back({});
  }
  slots_[index].target = target;
  ++live_;
  return {index, slots_[index].generation};
}

void HandleRegistry::release(HandleId id) {
  if (id.index == 0 || id.index >= slots_.size()) return;
  Slot& s = slots_[id.index];
  if (s.generation != id.generation) return;
  s.target = nullptr;
  // Generation 0 is never handed out, so a default HandleId can never match a live slot.
  if (++s.generation == 0) s.generation = 1;
  free_.push_back(id.index);
  --live_;
}

}  // namespace cb
