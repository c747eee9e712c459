#pragma once
// The game's sounds, one recipe a clip, synthesized in code; sound_names.hpp lists the names.

#include "engine/audio/audio_clip.hpp"

namespace cb {
class SoundBank;
}

namespace game {

// Registers every recipe of the game under its name in `bank` (nothing is synthesized yet); a
// name the bank already has is left as it is.
void registerSounds(cb::SoundBank& bank);

namespace recipes {

using cb::AudioClipPtr;

// Interface (sounds_ui.cpp)
AudioClipPtr click();
AudioClipPtr clickSoft();
AudioClipPtr tick();
AudioClipPtr whoosh();
AudioClipPtr whooshSoft();
AudioClipPtr slideWhoosh();
AudioClipPtr cash();
AudioClipPtr success();
AudioClipPtr fail();

// The bus and the street (sounds_bus.cpp)
AudioClipPtr busEngine();
AudioClipPtr doorOpen();
AudioClipPtr doorClose();
AudioClipPtr stopBrake();
AudioClipPtr horn();
AudioClipPtr rain();

// Music loops (music.cpp)
AudioClipPtr musicMenu();
AudioClipPtr musicCruise();
AudioClipPtr musicRush();
AudioClipPtr musicNight();

}  // namespace recipes
}  // namespace game
