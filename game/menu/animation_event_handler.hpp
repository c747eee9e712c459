#pragma once
// Carried by every animated panel: the panel's clips call these operations through animation
// events, and each raises its event. The menu hangs the next steps of a transition on
// OnEndEventOutAnim (the end of the exit clip); the other three are there for scene wiring.
// The two sound operations play the sound player's whooshes when there is a sound player.

#include "engine/core/behaviour.hpp"
#include "engine/core/event.hpp"

namespace game {

class AnimationEventHandler : public cb::Behaviour {
 public:
  cb::Event<> OnStartEventInAnim;
  cb::Event<> OnEndEventInAnim;
  cb::Event<> OnStartEventOutAnim;
  cb::Event<> OnEndEventOutAnim;

  void OnStartEventInAnimHandlerFunction() { OnStartEventInAnim.invoke(); }
  void OnEndEventInAnimHandlerFunction() { OnEndEventInAnim.invoke(); }
  void OnStartEventOutAnimHandlerFunction() { OnStartEventOutAnim.invoke(); }
  void OnEndEventOutAnimHandlerFunction() { OnEndEventOutAnim.invoke(); }
  void playSoundClip();
  void playWhoosSlideSoundClip();

  void describe(cb::Fields& f) override;
  void operations(cb::Operations& ops) override;
};

}  // namespace game
