#pragma once
// The main menu's share button: hands a fixed text with the game's store link to the system's
// share sheet. On desktop the text goes to the clipboard and a short note says so.

#include <string>

#include "engine/core/behaviour.hpp"
#include "engine/ui/text.hpp"

namespace game {

inline constexpr const char* kShareText =
    "Drive a city bus through the streets with me! Get City Bus: "
    "https://play.google.com/store/apps/details?id=com.marrowfen.ruvi.driving.game";

class ShareLink : public cb::Behaviour {
 public:
  std::string shareText = kShareText;
  cb::Ref<cb::ui::Text> note;  // "Link copied" under the button, hidden until a share
  double noteSeconds = 2.5;

  void Share();
  void describe(cb::Fields& f) override;
  void operations(cb::Operations& ops) override;

 private:
  cb::Routine wfsHideNote();
  cb::RoutineHandle hiding_;
};

}  // namespace game
