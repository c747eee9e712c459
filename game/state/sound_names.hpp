#pragma once
// The names of the game's own clips, made by its recipes (sound_recipes.hpp) in the engine's sound
// bank. The sound manager, the scenes and the bus ask the bank for these.

#include <array>
#include <string_view>

namespace game::sounds {

inline constexpr std::string_view kClick = "click";  // a clear button tap
inline constexpr std::string_view kClickSoft =
    "click_soft";                                      // a rounder, lower tap (back, toggles)
inline constexpr std::string_view kWhoosh = "whoosh";  // a quick airy sweep (screen change)
inline constexpr std::string_view kWhooshSoft = "whoosh_soft";    // a slower, darker sweep
inline constexpr std::string_view kSlideWhoosh = "slide_whoosh";  // a panel sliding in
inline constexpr std::string_view kMusicMenu = "music_menu";      // loop, 12 s, 80 BPM, F major
inline constexpr std::string_view kMusicCruise = "music_cruise";  // loop, 9.6 s, 100 BPM, G major
inline constexpr std::string_view kMusicRush = "music_rush";      // loop, 16 s, 120 BPM, D major
inline constexpr std::string_view kMusicNight = "music_night";    // loop, 10.7 s, 90 BPM, A minor
inline constexpr std::string_view kBusEngine = "bus_engine";      // loop, 2 s; pitch 1 is idle
inline constexpr std::string_view kDoorOpen = "door_open";
inline constexpr std::string_view kDoorClose = "door_close";
inline constexpr std::string_view kCash = "cash";        // coins and a bell
inline constexpr std::string_view kStop = "stop";        // the air brake's hiss at a halt
inline constexpr std::string_view kHorn = "horn";        // two tones at once
inline constexpr std::string_view kRain = "rain";        // loop, 6 s
inline constexpr std::string_view kSuccess = "success";  // a rising chime: a task done
inline constexpr std::string_view kFail = "fail";        // a soft falling pair: a task failed
inline constexpr std::string_view kTick = "tick";        // a countdown tick

inline constexpr std::array kAll{kClick,     kClickSoft,   kWhoosh,    kWhooshSoft, kSlideWhoosh,
                                 kMusicMenu, kMusicCruise, kMusicRush, kMusicNight, kBusEngine,
                                 kDoorOpen,  kDoorClose,   kCash,      kStop,       kHorn,
                                 kRain,      kSuccess,     kFail,      kTick};

}  // namespace game::sounds
