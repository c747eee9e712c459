/*
 * Drives the level selection screen. On start it opens buttons and marks from the saved count of
 * won levels; a press on an open level stores the choice, shows the loading panel and, after a
 * delay, loads the gameplay scene, while a press on a locked one shakes its lock and shows a timed
 * notice. The settings store carries progress, cash and the selected level, and may be absent, in
 * which case the counts read as 0.
 */
#include "game/level/level_manager.hpp"

#include <algorithm>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/store/settings_store.hpp"
#include "game/services/ads_manager.hpp"
#include "game/services/analytics_events.hpp"
#include "game/state/game_manager.hpp"
#include "game/state/settings_keys.hpp"
#include "game/state/sound_manager.hpp"
#include "game/ui/loading_layer.hpp"
#include "game/ui/lock_shake.hpp"

namespace game {

void levelmanager::start() {
  analytics::logScreenClick(analytics::TripLevelSelectionScreen);
  ads::hideBanner();
  // delaytoload raises the time scale to 2, so the screen puts it back to 1.
  engine().setTimeScale(1);
  auto* store = cb::SettingsStore::current();
  // "currentLevel" counts the levels won, so the one after them is open too: with 1 won, levels
  // 1 and 2 (buttons 0 and 1) play. Levels past the scene's buttons stay as they are.
  const int won = store ? store->getInt(keys::CurrentLevel, 0) : 0;
  // The larger of the two lists bounds the loop, and each index is checked against its own list
  // below. With 7 won and 5 entries, n is min(8, 5) = 5; a negative saved count is treated as 0
  // and still opens level 1.
  const int n = std::min<int>(std::max(won, 0) + 1,
                              static_cast<int>(std::max(levelsbtn.size(), lokediamges.size())));
  for (int i = 0; i < n; ++i) {
    if (i < static_cast<int>(lokediamges.size()))
      if (auto* lock = lokediamges[i].get()) lock->setActive(false);
    if (i < static_cast<int>(levelsbtn.size()))
      if (auto* b = levelsbtn[i].get()) b->interactable = true;
  }
  // Unlike the locks, marks are set both ways: with 2 won, marks 0 and 1 go on and the others off.
  for (std::size_t i = 0; i < wonmarks.size(); ++i)
    if (auto* mark = wonmarks[i].get()) mark->setActive(static_cast<int>(i) < won);
}

void levelmanager::update() {
  if (noticeLeft_ > 0) {
    // Unscaled time keeps the notice's length the same whatever the time scale is.
    noticeLeft_ -= static_cast<float>(time().unscaledDeltaTime);
    if (noticeLeft_ <= 0)
      if (auto* t = noticeTxt.get()) t->object().setActive(false);
  }
  if (auto* t = cashtext.get()) {
    auto* store = cb::SettingsStore::current();
    t->text = std::to_string(store ? store->getInt(keys::Cash, 0) : 0);
  }
}

void levelmanager::lockedlevelbtn(int levelnum) {
  playClickSound();
  // The notice is shown even if the number has no lock in the list; only the shake is skipped.
  if (levelnum >= 0 && levelnum < static_cast<int>(lokediamges.size()))
    if (cb::SceneObject* lock = lokediamges[static_cast<std::size_t>(levelnum)].get())
      if (auto* shake = lock->getInChildren<LockShake>()) shake->shake();
  showNotice(lockedLevelNotice(levelnum));
}

void levelmanager::showNotice(std::string text) {
  auto* t = noticeTxt.get();
  if (!t) return;
  t->setText(std::move(text));
  t->object().setActive(true);
  // A new notice restarts the full time, replacing whatever was left of the previous one.
  noticeLeft_ = noticeSeconds;
}

void levelmanager::levelsselectbtn(int levelnum) {
  playClickSound();
  // The choice goes both to the running game's state and to the store, before the load is started.
  GameManager::Instance()->selectedLevel = levelnum;
  if (auto* store = cb::SettingsStore::current()) store->setInt(keys::SelectedLevel, levelnum);
  analytics::logLevelButton(levelnum);
  selectlevelbtn();
}

void levelmanager::selectlevelbtn() {
  if (auto* panel = loadingpanel.get()) panel->setActive(true);
  invoke("delaytoload", 1.5);
  ads::showInterstitial();
}

void levelmanager::delaytoload() {
  engine().setTimeScale(2);
  // The loading screen stays up, its bar filling, while the level is built.
  engine().loadScene("GamePlay", loadingLayerOf(loadingpanel.get()));
}

void levelmanager::garagemenu() {
  // The rider trips' own car screen; until a build has one, back leads to the main menu.
  engine().loadScene(engine().hasScene("CarSelection") ? "CarSelection" : "MainMenu");
}

void levelmanager::describe(cb::Fields& f) {
  f.field("levelsbtn", levelsbtn);
  f.field("lokediamges", lokediamges);
  f.field("loadingpanel", loadingpanel);
  f.field("cashtext", cashtext);
  f.field("wonmarks", wonmarks);
  f.field("noticeTxt", noticeTxt);
}

void levelmanager::operations(cb::Operations& ops) {
  ops.add("levelsselectbtn", &levelmanager::levelsselectbtn);
  ops.add("selectlevelbtn", &levelmanager::selectlevelbtn);
  ops.add("delaytoload", &levelmanager::delaytoload);
  ops.add("garagemenu", &levelmanager::garagemenu);
  ops.add("lockedlevelbtn", &levelmanager::lockedlevelbtn);
}

}  // namespace game
