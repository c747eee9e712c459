#pragma once
// The gameplay scene's one-line popup for notices and fines. showMessage puts the text up and
// fires "in"; 3 seconds of game time later "out" fires, and 1 second after that the popup is
// hidden. A new message replaces the one on display and starts the timing again, whatever the
// popup is doing. manualDisappearMessagePanel (the big map opening) hides it at once.
//
// The waits count scaled time: paused at time scale 0 the popup stays up until play resumes.

#include <string>

#include "engine/anim/animator.hpp"
#include "engine/core/behaviour.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/ui/text.hpp"

namespace game {

class MessageSystem : public cb::Behaviour {
 public:
  // The popup; hidden when not in use. Keep it apart from this behaviour's own object, whose
  // routines would end with it.
  cb::Ref<cb::SceneObject> messageContainer;
  cb::Ref<cb::ui::Text> messageText;
  // Triggers "in" and "out"; taken from this object when unset.
  cb::Ref<cb::Animator> anim;

  void showMessage(std::string txt);
  void manualDisappearMessagePanel();
  // Waits 3 s, fires "out", waits 1 s, hides the popup.
  cb::Routine wfs();

  void awake() override;
  void describe(cb::Fields& f) override;
  void operations(cb::Operations& ops) override;

 private:
  cb::RoutineHandle timing_;
};

}  // namespace game
