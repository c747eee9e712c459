#pragma once
// The recipes of the built-in sound bank, one function a clip; sound_names.hpp lists the names.

#include "engine/audio/audio_clip.hpp"

namespace cb {

class SoundBank;

// Registers every built-in recipe under its name (nothing is synthesized yet).
void addBuiltinSounds(SoundBank& bank);

namespace recipes {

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
}  // namespace cb
