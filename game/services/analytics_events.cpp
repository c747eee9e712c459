/*
 * Turns screen visits and level buttons into single analytics events with an integer value.
 */
#include "game/services/analytics_events.hpp"

#include <string>

#include "packages/analytics/analytics.hpp"

namespace game::analytics {

void logScreenClick(const char* screen) { cb::Analytics::logEvent(ScreenClick, screen, 0); }

void logGamePlayStart() { logScreenClick(GamePlayScreen); }

void logLevelButton(int buttonIndex) {
  // Index 9 logs "level10" with value 10.
  if (buttonIndex < 0 || buttonIndex > 9) return;
  int level = buttonIndex + 1;
  cb::Analytics::logEvent("level" + std::to_string(level), "level", level);
}

}  // namespace game::analytics
