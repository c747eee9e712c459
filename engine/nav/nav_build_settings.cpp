/*
 * Supplies the two presets for building navmeshes and folds the mesh-shaping settings into a hash.
 */
#include "engine/nav/nav_build_settings.hpp"

#include <initializer_list>

#include "engine/nav/nav_hash.hpp"

namespace cb {

NavBuildSettings NavBuildSettings::vehicle() { return NavBuildSettings{}; }

NavBuildSettings NavBuildSettings::walker() {
  // Fields not set below keep the struct's defaults, which are the vehicle's values.
  NavBuildSettings s;
  s.cellSize = 0.2f;
  s.cellHeight = 0.1f;
  s.agentRadius = 0.3f;
  s.agentHeight = 1.8f;
  s.agentMaxClimb = 0.25f;  // a kerb
  s.agentMaxSlope = 40.0f;
  s.regionMinSize = 4;
  s.regionMergeSize = 12;
  s.edgeMaxLength = 8.0f;
  s.tileSize = 96;
  return s;
}

std::uint64_t NavBuildSettings::hash(std::uint64_t h) const {
  // Each value is chained into the last hash, so reordering fields changes the result and stops
  // existing cache files from matching.
  for (float f :
       {cellSize, cellHeight, agentRadius, agentHeight, agentMaxClimb, agentMaxSlope, regionMinSize,
        regionMergeSize, edgeMaxLength, edgeMaxError, detailSampleDistance, detailSampleMaxError})
    h = fnv1aValue(f, h);
  h = fnv1aValue(vertsPerPoly, h);
  h = fnv1aValue(tileSize, h);
  return h;
}

}  // namespace cb
