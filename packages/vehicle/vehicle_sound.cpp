// VehicleController: the engine's sound.

#include <algorithm>

#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/scene_object.hpp"
#include "packages/vehicle/vehicle_controller.hpp"

namespace cb {

namespace {
constexpr const char* kSoundObjectName = "EngineSound";
// The clip the game registers in the sound bank for a bus engine's loop.
constexpr const char* kEngineClip = "bus_engine";
}  // namespace

void VehicleController::makeSound() {
  SceneObject* holder = nullptr;
  AudioSource* source = nullptr;
  // A copy of a vehicle already carries the original's sound object: it takes that one.
  for (SceneObject* c : object().children())
    if (c->name == kSoundObjectName && (source = c->get<AudioSource>())) {
      holder = c;
      break;
    }
  if (!holder) {
    holder = &engine().createObject(kSoundObjectName, &object());
    holder->setLocalPosition({0, 1.0f, tuning.axles.empty() ? 0.0f : tuning.axles.back().z});
    source = holder->add<AudioSource>();
  }
  source->loop = true;
  source->playOnAwake = false;
  source->volume = idleVolume;
  if (!source->clip)
    if (AudioSystem* audio = AudioSystem::current()) source->clip = audio->bank().clip(kEngineClip);
  run_.sound = holder;
  run_.source = source;
  soundCreated().invoke(holder);
}

void VehicleController::updateSound() {
  // Heard engine speed eases towards the real one, so gear changes glide.
  const float target = engineRpm();
  const float k = std::clamp(static_cast<float>(time().deltaTime) * 8.0f, 0.0f, 1.0f);
  run_.shownRpm += (target - run_.shownRpm) * k;

  AudioSource* source = run_.source.get();
  if (!source || !source->isActiveAndEnabled() || !source->clip) return;
  if (!engineRunning) {
    if (source->isPlaying()) source->stop();
    return;
  }
  const float span = std::max(1.0f, tuning.maxRpm - tuning.idleRpm);
  const float rev = std::clamp((run_.shownRpm - tuning.idleRpm) / span, 0.0f, 1.0f);
  source->pitch = 1.0f + rev * (maxPitch - 1.0f);
  source->volume = idleVolume + (fullVolume - idleVolume) * std::max(run_.throttle, 0.5f * rev);
  if (!source->isPlaying()) source->play();
}

}  // namespace cb
