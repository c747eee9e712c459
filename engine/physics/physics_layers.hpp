#pragma once
// Layer masks for queries: bit n stands for objects on layer n (SceneObject::layer, 0..31).

#include <cstdint>

namespace cb {

using LayerMask = std::uint32_t;

// Objects on this layer are skipped by ray casts with the default mask.
inline constexpr int kIgnoreRaycastLayer = 2;

inline constexpr LayerMask kAllLayers = 0xFFFFFFFFu;
inline constexpr LayerMask kDefaultRaycastLayers =
    kAllLayers & ~(LayerMask{1} << kIgnoreRaycastLayer);

// Layers outside 0..31 are in no mask.
constexpr LayerMask layerBit(int layer) {
  return layer >= 0 && layer < 32 ? LayerMask{1} << layer : LayerMask{0};
}

constexpr bool inMask(LayerMask mask, int layer) { return (mask & layerBit(layer)) != 0; }

}  // namespace cb
