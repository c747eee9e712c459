// What the sound bank costs to make (each clip, and the whole bank one after another against side
// by side), and what mixing costs per voice. Read the ratios: the whole bank serially against
// the menu's start-up set, and 32 voices against one.

#include <benchmark/benchmark.h>

#include "engine/audio/audio_mixer.hpp"
#include "engine/audio/sound_bank.hpp"
#include "engine/audio/sound_names.hpp"

namespace {

void MakeClip(benchmark::State& state, std::string_view name) {
  for (auto _ : state) {
    cb::SoundBank bank;
    benchmark::DoNotOptimize(bank.clip(name));
  }
}

// The clips the main menu asks for at start-up.
void MakeMenuSet(benchmark::State& state) {
  for (auto _ : state) {
    cb::SoundBank bank;
    for (auto name : {cb::sounds::kMusicMenu, cb::sounds::kClick, cb::sounds::kClickSoft, cb::sounds::kWhoosh,
                      cb::sounds::kSlideWhoosh})
      benchmark::DoNotOptimize(bank.clip(name));
  }
}

void MakeAllOneByOne(benchmark::State& state) {
  for (auto _ : state) {
    cb::SoundBank bank;
    for (const auto& name : bank.names()) benchmark::DoNotOptimize(bank.clip(name));
  }
}

void MakeAllSideBySide(benchmark::State& state) {
  for (auto _ : state) {
    cb::SoundBank bank;
    bank.makeAll();
  }
}

// One device buffer (512 frames) with N looping voices at assorted pitches.
void Mix(benchmark::State& state) {
  cb::SoundBank bank;
  cb::AudioMixer mixer;
  auto clip = bank.clip(cb::sounds::kBusEngine);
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
BENCHMARK_CAPTURE(MakeClip, music_menu, cb::sounds::kMusicMenu)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MakeClip, music_rush, cb::sounds::kMusicRush)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MakeClip, bus_engine, cb::sounds::kBusEngine)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MakeClip, rain, cb::sounds::kRain)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MakeClip, click, cb::sounds::kClick)->Unit(benchmark::kMillisecond);
BENCHMARK(Mix)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);
