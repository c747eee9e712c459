/*
 * Runs the analytics dependency check and records its outcome.
 */
#include "game/services/analytics_init.hpp"

#include <string>

#include "engine/core/log.hpp"
#include "packages/analytics/analytics.hpp"

namespace game {

void AnalyticsInit::start() {
  // The callback captures this shared slot instead of the behaviour, so a late answer still has
  // somewhere to write.
  auto slot = app;
  cb::Analytics::checkAndFixDependenciesAsync([slot](cb::DependencyStatus status) {
    if (status == cb::DependencyStatus::Available) {
      slot->store(cb::Analytics::defaultApp());
      return;
    }
    cb::logError("Could not resolve all analytics dependencies: " +
                 std::string(cb::dependencyStatusName(status)));
  });
}

}  // namespace game
