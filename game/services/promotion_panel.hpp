#pragma once
// The full-screen promotion panel: a picture read from a web address (through the web layer and
// its cache) with a go-to-store and a close button. It comes up once per run, only when both the
// picture and a link to go to (the feed's first promoted game) have arrived, and only while the
// menu is free: `probe` (a button of the menu) on screen and not covered by a dialog such as the
// first start's privacy notice. Until then, or when the picture never arrives, the menu behind
// it works as if it were not there.

#include <string>

#include "engine/core/behaviour.hpp"
#include "engine/ui/raw_image.hpp"
#include "game/services/json_parsing.hpp"

namespace game {

class PromotionPanel : public cb::Behaviour {
 public:
  std::string imageUrl;
  cb::Ref<jsonParsing> feed;       // its first link is the game promoted here
  cb::Ref<cb::SceneObject> panel;  // the full-screen panel, inactive until shown
  cb::Ref<cb::ui::RawImage> picture;
  cb::Ref<cb::SceneObject> probe;  // none: the menu counts as free
  std::string storeLink;           // the link the go-to-store button opens

  static bool shownThisRun;

  void start() override;
  void GoToStore();
  void Close();
  void describe(cb::Fields& f) override;
  void operations(cb::Operations& ops) override;

  cb::Routine wfsShowPromotion();

 private:
  bool menuIsFree();
};

}  // namespace game
