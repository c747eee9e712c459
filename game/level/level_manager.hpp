#pragma once
// The level selection of the rider trips ("levelselection"): the levels won ("currentLevel") and
// the next one are unlocked, the trip cash shows each frame, and a level button stores the choice and loads
// "GamePlay" 1.5 s later (at time scale 2; the level sets it back to 1) behind the loading panel
// and an interstitial.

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

  void levelsselectbtn(int levelnum);
  void selectlevelbtn();
  void delaytoload();
  void garagemenu();

  void start() override;
  void update() override;
  void describe(cb::Fields& f) override;
  void operations(cb::Operations& ops) override;
};

}  // namespace game
