/*
 * Holds the one shared registry and the filter that logs a drawable's problem once.
 */
#include "engine/render/render_registry.hpp"

#include <set>
#include <utility>

#include "engine/core/log.hpp"

namespace cb {

RenderRegistry& RenderRegistry::get() {
  static RenderRegistry registry;
  return registry;
}

void logRenderProblemOnce(HandleId who, const std::string& text) {
  static std::set<std::pair<std::uint64_t, std::string>> reported;
  // Index high, generation low: a reused index reports afresh.
  std::uint64_t key = (static_cast<std::uint64_t>(who.index) << 32) | who.generation;
  if (reported.emplace(key, text).second) logWarning(text);
}

}  // namespace cb
