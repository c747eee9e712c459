#pragma once
// Every settings-store key the game uses, in one place. Per-mode keys are the key text followed by
// the decimal mode number ("selectedLevel1"); garage keys are "Bus" + bus + colour ("Bus12").
// Keys are case-sensitive and never deleted.

#include <string>

namespace game::keys {

inline constexpr const char* Coins = "Coins";                // int: the coin balance
inline constexpr const char* FirstTimeRun = "firstTimeRun";  // int: 1 once the first start is done
inline constexpr const char* SelectedBus = "selectedBus";    // int: selected mode (and bus)
inline constexpr const char* SelectedLevel =
    "selectedLevel";  // int: the level last chosen, all modes
inline constexpr const char* CurrentLevel = "currentLevel";  // int: levels completed, at most 10
inline constexpr const char* Fuel = "Fuel";                  // float, per mode: fuel left
inline constexpr const char* SoundOff = "sounoff";           // int: 1 = sound switched off
inline constexpr const char* SoundValue = "soundValue";      // float: effect volume, default 1
inline constexpr const char* MusicValue = "musicValue";      // float: music volume, default 1
inline constexpr const char* Privacy = "Privacy";            // int: privacy notice accepted
// int: 1 from the first start until the privacy notice is answered, so a game closed before the
// answer asks again at its next start
inline constexpr const char* PrivacyPending = "privacyPending";
inline constexpr const char* Cash = "cash";                  // int: the trip menus' cash counter
inline constexpr const char* Mode = "Mode";                  // string: mode name
inline constexpr const char* NickName = "NickName";          // string: player name

// Plain concatenation of the key text and the decimal number: no separator, no leading zeros.
inline std::string perMode(const char* key, int mode) {
  return std::string(key) + std::to_string(mode);
}
inline std::string selectedLevelOf(int mode) { return perMode(SelectedLevel, mode); }
inline std::string currentLevelOf(int mode) { return perMode(CurrentLevel, mode); }
inline std::string fuelOf(int mode) { return perMode(Fuel, mode); }
inline std::string busColour(int bus, int colour) {
  return std::string("Bus") + std::to_string(bus) + std::to_string(colour);
}

}  // namespace game::keys
