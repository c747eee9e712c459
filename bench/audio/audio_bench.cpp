// What the sound bank costs to make (each clip, and the whole bank one after another against side
// by side), and what mixing costs per voice. Read the ratios: the whole bank serially against
// the menu's start-up set, and 32 voices against one.

#include <benchmark/benchmark.h>

#include "engine/audio/audio_mixer.hpp"
#include "engine/audio/sound_bank.hpp"
#include "game/state/sound_names.hpp"
#include "game/state/sound_recipes.hpp"

namespace {

cb::SoundBank gameBank() {
  cb::SoundBank bank;
  game::registerSounds(bank);
  return bank;
}

void MakeClip(benchmark::State& state, std::string_view name) {
  for (auto _ : state) {
    cb::SoundBank bank = gameBank();
    benchmark::DoNotOptimize(bank.clip(name));
  }
}

// The clips the main menu asks for at start-up.
void MakeMenuSet(benchmark::State& state) {
  for (auto _ : state) {
    cb::SoundBank bank = gameBank();
    for (auto name : {game::sounds::kMusicMenu, game::sounds::kClick, game::sounds::kClickSoft,
                      game::sounds::kWhoosh, game::sounds::kSlideWhoosh})
      benchmark::DoNotOptimize(bank.clip(name));
  }
}

void MakeAllOneByOne(benchmark::State& state) {
  for (auto _ : state) {
    cb::SoundBank bank = gameBank();
    for (const auto& name : bank.names()) benchmark::DoNotOptimize(bank.clip(name));
  }
}

void MakeAllSideBySide(benchmark::State& state) {
  for (auto _ : state) {
    cb::SoundBank bank = gameBank();
    bank.makeAll();
  }
}

// One device buffer (512 frames) with N looping voices at assorted pitches.
void Mix(benchmark::State& state) {
  cb::SoundBank bank = gameBank();
  cb::AudioMixer mixer;
  auto clip = bank.clip(game::sounds::kBusEngine);
  for (int i = 0; i < state.range(0); ++i) {
    cb::VoiceParams p;
    p.loop = true;
    p.volume = 0.05f;
    p.pitch = 0.8f + 0.05f * static_cast<float>(i);
    mixer.play(clip, p);
  }
  std::vector<float> out(512 * 2);
  for (auto _ : state) {
    mixer.mix(out.data(), 512);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * 512);
}

}  // namespace

BENCHMARK(MakeMenuSet)->Unit(benchmark::kMillisecond);
BENCHMARK(MakeAllOneByOne)->Unit(benchmark::kMillisecond);
BENCHMARK(MakeAllSideBySide)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(MakeClip, music_menu, game::sounds::kMusicMenu)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MakeClip, music_rush, game::sounds::kMusicRush)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MakeClip, bus_engine, game::sounds::kBusEngine)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MakeClip, rain, game::sounds::kRain)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MakeClip, click, game::sounds::kClick)->Unit(benchmark::kMillisecond);
BENCHMARK(Mix)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);
