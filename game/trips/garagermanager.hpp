#pragma once
// The garage panel of the trips' car screen: the trip cash every frame; Select car leads to the
// level selection, Back to the trips' main menu.

#include "engine/core/behaviour.hpp"
#include "engine/ui/text.hpp"

namespace game {

class garagermanager : public cb::Behaviour {
 public:
  cb::Ref<cb::ui::Text> cashtext;

  void selectcar();
  void backbutton();

  void update() override;
  void describe(cb::Fields& f) override;
  void operations(cb::Operations& ops) override;
};

}  // namespace game
