#pragma once
// A car of the kit: the VehicleController on the same object does the driving; this adds the
// doors (each hinge has an Animator with the triggers "open" and "close"), their sounds, the
// seat and door points a driver uses, and where a driver steps out.

#include <string>
#include <vector>

#include "engine/anim/animator.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/core/behaviour.hpp"
#include "engine/core/scene_object.hpp"

namespace cb {

class VehicleController;
class AudioSource;

class KitCarController : public Behaviour {
 public:
  std::vector<Ref<Animator>> doors;  // the driver's door first
  Ref<SceneObject> driverSeat;       // where the driver sits
  Ref<SceneObject> exitPoint;        // where the driver stands after getting out
  AudioClipPtr openDoorClip;
  AudioClipPtr closeDoorClip;
  float doorVolume = 0.9f;

  VehicleController* vehicle() const;
  void openDoor(int index = 0);
  void closeDoor(int index = 0);
  void playOpenDoorSound();
  void playCloseDoorSound();
  // The clip last played, for whoever wants to know (a test, a subtitle).
  const std::string& lastSound() const { return lastSound_; }

  void describe(Fields& f) override;
  void operations(Operations& ops) override;

 private:
  void play(const AudioClipPtr& clip, const char* what);
  AudioSource* source();
  Ref<AudioSource> source_;
  std::string lastSound_;
};

}  // namespace cb
