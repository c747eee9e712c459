/*
 * Drives the trips' main menu: the button methods load scenes, show panels or start something, and
 * update follows up on what lasts longer than a tap. The stored SoundOff value decides the sound:
 * gamesoudonoff writes it, and update turns it into paused or running audio and the icon's fill.
 * Opening a page works in two steps as well: open keeps a handle in opening_, and update watches
 * it until the result is in.
 */
#include "game/trips/mainmenumanager.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/store/settings_store.hpp"
#include "game/play/scene_switches.hpp"
#include "game/services/ads_manager.hpp"
#include "game/services/analytics_events.hpp"
#include "game/state/settings_keys.hpp"
#include "game/state/sound_manager.hpp"
#include "game/trips/trip_front_end.hpp"

namespace game {

namespace {
cb::SettingsStore* store() { return cb::SettingsStore::current(); }
constexpr double kNoticeSeconds = 2.5;
}  // namespace

void mainmenumanager::start() {
  TripFrontEnd::active = true;
  analytics::logScreenClick(analytics::TripMainMenuScreen);
  ads::hideBanner();
}

void mainmenumanager::update() {
  auto* s = store();
  if (auto* t = cashtext.get()) t->setText(std::to_string(s ? s->getInt(keys::Cash, 0) : 0));
  // A missing store or a key that was never saved counts as sound on.
  if (s && s->getInt(keys::SoundOff, 0) == 1) {
    setAudioPaused(true);
    if (auto* img = souns.get()) img->setFillAmount(0);
  } else {
    if (auto* img = souns.get()) img->setFillAmount(1);
    setAudioPaused(false);
  }
  // A page the system could not open says so rather than leave the tap unanswered.
  if (opening_ && !opening_->pending()) {
    if (opening_->failed()) {
      setShown(linkNotice, true);
      // The method is given by name, so renaming hideLinkNotice means changing this string too.
      invoke("hideLinkNotice", kNoticeSeconds);
    }
    // Dropping the handle makes each opening report once; if it were kept, a failed one would show
    // the notice and call invoke again on every frame.
    opening_.reset();
  }
}

void mainmenumanager::playbutton() { engine().loadScene("CarSelection"); }

void mainmenumanager::modebuton() {
  engine().loadScene("Level");
  playClickSound();
}

void mainmenumanager::settingbtn() {
  playClickSound();
  setShown(settingpanel, true);
}

void mainmenumanager::settingclose() {
  playClickSound();
  setShown(settingpanel, false);
}

void mainmenumanager::quitbtn() {
  playClickSound();
  setShown(quitpane, true);
}

void mainmenumanager::nobtn() {
  playClickSound();
  setShown(quitpane, false);
}

void mainmenumanager::yesbtn() {
  playClickSound();
  cb::Device::get().quit();
}

void mainmenumanager::RewardedVideo() {
  // The trip menu's video pays coins; a kind left by another screen (fuel, task time) must not.
  AdsManager::RewardType = 1;
  // With no ads manager in place the tap gives just the click.
  if (auto* ads = AdsManager::instance.get()) ads->Show_Rewarded();
  playClickSound();
}

void mainmenumanager::privacylink(std::string link) { open(link); }

void mainmenumanager::RateUs() { open(kStorePage); }

void mainmenumanager::open(const std::string& url) {
  // The device layer checks the address and starts the opener without a shell.
  opening_ = cb::Device::get().openUrlWatched(url);
}

void mainmenumanager::hideLinkNotice() { setShown(linkNotice, false); }

void mainmenumanager::gamesoudonoff() {
  auto* img = souns.get();
  // The icon's fill doubles as the switch's state: 1 means sound on, so this tap mutes. The exact
  // comparison works because this class sets the fill to nothing but 0 or 1.
  if (img && img->fillAmount == 1.0f) {
    setAudioPaused(true);
    // The icon is left to update, which reads the stored 1 on its next run and empties the fill.
    if (auto* s = store()) s->setInt(keys::SoundOff, 1);
  } else {
    // The stored 0 is what makes the change last: with a 1 still there, the next update would
    // pause the audio again.
    if (auto* s = store()) s->setInt(keys::SoundOff, 0);
    if (img) img->setFillAmount(1);
    setAudioPaused(false);
  }
}

cb::Routine mainmenumanager::delaysceneload() {
  // Leads to the same scene as playbutton, but the wait keeps the load out of the call that starts
  // the routine.
  co_await cb::waitSeconds(0.01);
  engine().loadScene("CarSelection");
}

void mainmenumanager::describe(cb::Fields& f) {
  f.field("mainmenupanel", mainmenupanel);
  f.field("modesletionpanel", modesletionpanel);
  f.field("settingpanel", settingpanel);
  f.field("quitpane", quitpane);
  f.field("cashtext", cashtext);
  f.field("cashtext2", cashtext2);
  f.field("souns", souns);
  f.field("linkNotice", linkNotice);
}

void mainmenumanager::operations(cb::Operations& ops) {
  ops.add("playbutton", &mainmenumanager::playbutton);
  ops.add("modebuton", &mainmenumanager::modebuton);
  ops.add("settingbtn", &mainmenumanager::settingbtn);
  ops.add("settingclose", &mainmenumanager::settingclose);
  ops.add("quitbtn", &mainmenumanager::quitbtn);
  ops.add("yesbtn", &mainmenumanager::yesbtn);
  ops.add("nobtn", &mainmenumanager::nobtn);
  ops.add("RewardedVideo", &mainmenumanager::RewardedVideo);
  ops.add("privacylink", &mainmenumanager::privacylink);
  ops.add("RateUs", &mainmenumanager::RateUs);
  ops.add("gamesoudonoff", &mainmenumanager::gamesoudonoff);
  ops.add("delaysceneload", &mainmenumanager::delaysceneload);
  ops.add("hideLinkNotice", &mainmenumanager::hideLinkNotice);
}

}  // namespace game
