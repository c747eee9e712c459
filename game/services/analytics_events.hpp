#pragma once
// Every analytics event the game logs, each from its own screen, through the SDK's one call
// (event name, parameter name, integer value). The bus mode's main menu and garage log none.

namespace game::analytics {

inline constexpr const char* ScreenClick = "screenClick";
// The parameter names of "screenClick", one per screen; the value is always 0.
inline constexpr const char* GamePlayScreen = "game_play";
inline constexpr const char* TripMainMenuScreen = "main_menu";
inline constexpr const char* TripLevelSelectionScreen = "level_selection";
inline constexpr const char* TripCarSelectionScreen = "car_Selection";

void logScreenClick(const char* screen);
// The gameplay controller, when it starts: once per level played, again on every restart.
void logGamePlayStart();
// A rider-trip level button: index n from 0 to 9 logs "level" followed by n + 1, parameter
// "level" with value n + 1; any other index logs nothing.
void logLevelButton(int buttonIndex);

}  // namespace game::analytics
