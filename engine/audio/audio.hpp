#pragma once
// The engine's audio, in one include: clips, the sound bank, sources and the audio system.
#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_mixer.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/audio/sound_bank.hpp"
