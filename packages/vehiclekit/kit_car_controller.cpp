/*
 * Forwards door requests to the hinge animators and plays the matching sounds through an audio
 * source made on first use. Moving a door and sounding it are separate calls, so a caller that
 * wants both makes both.
 */
#include "packages/vehiclekit/kit_car_controller.hpp"

#include "engine/audio/audio_source.hpp"
#include "packages/vehicle/vehicle_controller.hpp"

namespace cb {

VehicleController* KitCarController::vehicle() const { return object().get<VehicleController>(); }

void KitCarController::openDoor(int index) {
  // An index outside the list is ignored, so a car without doors can still be asked to open door
  // 0.
  if (index < 0 || index >= static_cast<int>(doors.size())) return;
  if (Animator* a = doors[static_cast<std::size_t>(index)].get()) a->setTrigger("open");
}

void KitCarController::closeDoor(int index) {
  if (index < 0 || index >= static_cast<int>(doors.size())) return;
  if (Animator* a = doors[static_cast<std::size_t>(index)].get()) a->setTrigger("close");
}

// One source of its own, so a door sound never cuts the engine's loop.
AudioSource* KitCarController::source() {
  if (!source_) {
    auto* s = object().add<AudioSource>();
    // Set before any clip is played, as this source serves one-shots only.
    s->playOnAwake = false;
    s->volume = doorVolume;
    source_ = s;
  }
  return source_.get();
}

void KitCarController::play(const AudioClipPtr& clip, const char* what) {
  // Recorded even when the clip is unset, so lastSound() tells what was asked for.
  lastSound_ = what;
  if (clip) source()->playOneShot(clip);
}

void KitCarController::playOpenDoorSound() { play(openDoorClip, "open"); }
void KitCarController::playCloseDoorSound() { play(closeDoorClip, "close"); }

void KitCarController::describe(Fields& f) {
  f.field("doors", doors);
  f.field("driverSeat", driverSeat);
  f.field("exitPoint", exitPoint);
  f.field("doorVolume", doorVolume);
}

void KitCarController::operations(Operations& ops) {
  ops.add("playOpenDoorSound", &KitCarController::playOpenDoorSound);
  ops.add("playCloseDoorSound", &KitCarController::playCloseDoorSound);
}

}  // namespace cb
