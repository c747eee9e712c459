/*
 * Plays two whoosh sounds for panel animations and registers the handler's events and operations
 * under fixed names. A clip's animation event names an operation: the handler functions raise the
 * matching event, while the two sound operations go to SoundManager and do nothing when there is
 * none.
 */
#include "game/menu/animation_event_handler.hpp"

#include "game/state/sound_manager.hpp"

namespace game {

void AnimationEventHandler::playSoundClip() {
  if (auto* sound = SoundManager::instance.get()) sound->playWhoosSound();
}

void AnimationEventHandler::playWhoosSlideSoundClip() {
  if (auto* sound = SoundManager::instance.get()) sound->playWhoosSlideSound();
}

void AnimationEventHandler::describe(cb::Fields& f) {
  f.field("OnStartEventInAnim", OnStartEventInAnim);
  f.field("OnEndEventInAnim", OnEndEventInAnim);
  f.field("OnStartEventOutAnim", OnStartEventOutAnim);
  f.field("OnEndEventOutAnim", OnEndEventOutAnim);
}

void AnimationEventHandler::operations(cb::Operations& ops) {
  // The string is what a caller looks the operation up by, so renaming a method must leave it
  // unchanged.
  ops.add("OnStartEventInAnimHandlerFunction",
          &AnimationEventHandler::OnStartEventInAnimHandlerFunction);
  ops.add("OnEndEventInAnimHandlerFunction",
          &AnimationEventHandler::OnEndEventInAnimHandlerFunction);
  ops.add("OnStartEventOutAnimHandlerFunction",
          &AnimationEventHandler::OnStartEventOutAnimHandlerFunction);
  ops.add("OnEndEventOutAnimHandlerFunction",
          &AnimationEventHandler::OnEndEventOutAnimHandlerFunction);
  ops.add("playSoundClip", &AnimationEventHandler::playSoundClip);
  ops.add("playWhoosSlideSoundClip", &AnimationEventHandler::playWhoosSlideSoundClip);
}

}  // namespace game
