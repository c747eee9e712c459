#pragma once
// The level selection of the rider trips ("levelselection"): the levels won ("currentLevel") and
// the next one are unlocked, the trip cash shows each frame, and a level button stores the choice
// and loads "GamePlay" 1.5 s later (at time scale 2; the level sets it back to 1) behind the
// loading panel and an interstitial.

#include <string>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"

namespace game {

class levelmanager : public cb::Behaviour {
 public:
  std::vector<cb::Ref<cb::ui::Button>> levelsbtn;
  std::vector<cb::Ref<cb::SceneObject>> lokediamges;
  cb::Ref<cb::SceneObject> loadingpanel;
  cb::Ref<cb::ui::Text> cashtext;
  // One per level button: the won mark, shown on the levels "currentLevel" counts as won.
  std::vector<cb::Ref<cb::SceneObject>> wonmarks;
  // A short line at the foot of the screen: how to open a locked level that was tapped.
  cb::Ref<cb::ui::Text> noticeTxt;
  float noticeSeconds = 2.5f;

  void levelsselectbtn(int levelnum);
  void selectlevelbtn();
  void delaytoload();
  void garagemenu();
  // A tap on a locked level's padlock: the lock shakes and the notice says which level opens it.
  void lockedlevelbtn(int levelnum);

  void start() override;
  void update() override;
  void describe(cb::Fields& f) override;
  void operations(cb::Operations& ops) override;

 private:
  void showNotice(std::string text);
  float noticeLeft_ = 0;
};

}  // namespace game
