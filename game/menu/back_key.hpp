#pragma once
// The back key (Escape on desktop, the system back on a phone) as a scene's own back button: a
// press calls a named operation of the target behaviour, the same one the scene's back button
// calls (the menu's backBtnAction, the level selection's garagemenu). While `whileShown` is shown
// the press calls `opWhileShown` instead (the gameplay pauses, and resumes from the pause panel).
//
// A press does nothing while one of `blockedWhileShown` is shown (a loading screen: the next
// scene is on its way) or while the time scale is below `minTimeScale` (the gameplay's big map,
// fuel and result panels slow time to 0.001 and have their own buttons).

#include <string>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/scene_object.hpp"

namespace game {

class BackKey : public cb::Behaviour {
 public:
  cb::Ref<cb::Behaviour> target;
  std::string op;
  cb::Ref<cb::SceneObject> whileShown;
  std::string opWhileShown;
  std::vector<cb::Ref<cb::SceneObject>> blockedWhileShown;
  float minTimeScale = 0;

  // What a press does now: the operation called, or empty when it is ignored.
  std::string pressOperation() const;

  void update() override;
  void describe(cb::Fields& f) override;
};

// A scene's back key in one line: `addBackKey(root, *controller, "backBtnAction")`.
BackKey& addBackKey(cb::SceneObject& on, cb::Behaviour& target, std::string op);
// The gameplay's: pauses while driving (pauseBtnClick) and resumes from the pause panel
// (resumeBtnClick); nothing while the loading screen is up or time is slowed for a panel.
BackKey& addPauseBackKey(cb::SceneObject& on, cb::Behaviour& controller, cb::SceneObject* pausePnl,
                         cb::SceneObject* loadingPnl);

}  // namespace game
