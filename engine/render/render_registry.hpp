#pragma once
// The drawable components that are enabled right now, kept by their onEnable/onDisable, so the
// renderer walks short flat lists instead of the scene every frame.

#include <string>
#include <vector>

#include "engine/core/handle.hpp"

namespace cb {

class MeshRenderer;
class Camera;
class LineRenderer;
class ParticleSystem;

// A component's place in its list; a copy of the component starts unlisted.
struct RegistrySlot {
  int index = -1;
  RegistrySlot() = default;
  RegistrySlot(const RegistrySlot&) {}
  RegistrySlot& operator=(const RegistrySlot&) { return *this; }
};

// Unordered: removal moves the last item into the gap.
template <class T>
class RegistryList {
 public:
  void add(T* item) {
    int& slot = item->registrySlot_.index;
    if (slot >= 0) return;
    slot = static_cast<int>(items_.size());
    items_.push_back(item);
  }
  void remove(T* item) {
    int& slot = item->registrySlot_.index;
    if (slot < 0) return;
    // A slot that does not hold this item is stale (its list was emptied under it): forget it.
    if (slot >= static_cast<int>(items_.size()) || items_[static_cast<std::size_t>(slot)] != item) {
      slot = -1;
      return;
    }
    T* last = items_.back();
    items_[static_cast<std::size_t>(slot)] = last;
    last->registrySlot_.index = slot;
    items_.pop_back();
    slot = -1;
  }
  const std::vector<T*>& items() const { return items_; }
  std::size_t size() const { return items_.size(); }

 private:
  std::vector<T*> items_;
};

class RenderRegistry {
 public:
  static RenderRegistry& get();

  RegistryList<MeshRenderer> meshRenderers;
  RegistryList<Camera> cameras;
  RegistryList<LineRenderer> lines;
  RegistryList<ParticleSystem> particles;
};

// A misconfigured drawable is reported once per component and problem, then skipped quietly.
void logRenderProblemOnce(HandleId who, const std::string& text);

}  // namespace cb
