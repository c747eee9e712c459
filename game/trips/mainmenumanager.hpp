#pragma once
// The rider trips' main menu ("Mainmenu"): Play leads to the car screen, Modes to the mode screen;
// settings and quit panels, a rewarded video, the privacy page and the store page. It shows the
// trip cash every frame and keeps the stored sound switch every frame: with "sounoff" 1 all sound
// stays paused, whatever another screen resumed.

#include <optional>
#include <string>

#include "engine/core/behaviour.hpp"
#include "engine/core/routine.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/device/device.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"

namespace game {

class mainmenumanager : public cb::Behaviour {
 public:
  cb::Ref<cb::SceneObject> mainmenupanel, modesletionpanel, settingpanel, quitpane;
  cb::Ref<cb::ui::Text> cashtext, cashtext2;
  cb::Ref<cb::ui::Image> souns;  // fill 1: sound on, 0: off
  // Shown for a few seconds when the system could not open a page.
  cb::Ref<cb::SceneObject> linkNotice;

  static constexpr const char* kStorePage = "market://details?id=com.marrowfen.ruvi.driving.game";

  void playbutton();
  void modebuton();
  void settingbtn();
  void settingclose();
  void quitbtn();
  void yesbtn();
  void nobtn();
  void RewardedVideo();
  void privacylink(std::string link);
  void RateUs();
  void gamesoudonoff();
  cb::Routine delaysceneload();
  void hideLinkNotice();

  void start() override;
  void update() override;
  void describe(cb::Fields& f) override;
  void operations(cb::Operations& ops) override;

 private:
  void open(const std::string& url);
  std::optional<cb::UrlOpening> opening_;
};

}  // namespace game
