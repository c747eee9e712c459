// Mode, level and weather choice in the main menu. One number is both the mode and the bus
// driven: GameManager::currentSelectedBus and the stored "selectedBus". Levels 0 to the stored
// "currentLevel" + mode are open. Nothing reaches "GamePlay" but GameManager and the store.

#include <string>

#include "engine/store/settings_store.hpp"
#include "game/menu/main_menu_controller.hpp"
#include "game/menu/menu_objects.hpp"
#include "game/state/game_manager.hpp"
#include "game/state/settings_keys.hpp"
#include "game/ui/lock_shake.hpp"

namespace game {

using menu::show;
using menu::shown;

namespace {

constexpr int kModesWithVariantReset = 3;  // modes 0 to 2 have a bus of their own

// Shows entry `shownIndex` of `list` and hides every other (all of them for an index outside).
void showOnly(const std::vector<cb::Ref<cb::SceneObject>>& list, int shownIndex) {
  for (std::size_t i = 0; i < list.size(); ++i) show(list[i], static_cast<int>(i) == shownIndex);
}

void chooseMode(int num) {
  GameManager::Instance()->currentSelectedBus = num;
  if (auto* store = cb::SettingsStore::current()) store->setInt(keys::SelectedBus, num);
}

}  // namespace

void MainMenuController::modesButtonAction(int num) {
  click();
  currentSelectedBus = num;
  chooseMode(num);
  showOnly(busSelectionColorBtns, num);
  showCurrentBus();
  exitThenContinue(modeSelection.get(), {[this] { afterModePanelAnimation(); }});
  if (num >= 0 && num < kModesWithVariantReset) changeBus01Color(0);
  // The garage comes at once, while the mode panel is still leaving.
  show(busSelection, true);
}

void MainMenuController::modeSelectionInMainMenu() {
  click();
  currentSelectedBus = 0;
  chooseMode(0);
  showOnly(busSelectionColorBtns, 0);
  showCurrentBus();
  exitThenContinue(mainMenu.get(),
                   {[this] { afterModePanelAnimation(); }, [this] { show(mainMenu, false); }});
  changeBus01Color(0);
}

void MainMenuController::afterModePanelAnimation() {
  show(busSelection, true);
  layers(0, 1);
  for (std::size_t i = 0; i < busesModels.size(); ++i)
    if (static_cast<int>(i) == currentSelectedBus) show(busesModels[i].model, true);
  setBars(0);
  fire(busSelection.get(), "in");
}

void MainMenuController::SetCurrentLevel() {
  GameManager* gm = GameManager::Instance();
  auto* store = cb::SettingsStore::current();
  int open = store ? store->getInt(keys::currentLevelOf(gm->currentSelectedBus), 0) : 0;
  gm->currentLevel = open;
  for (std::size_t i = 0; i < levelBtns.size(); ++i) {
    bool locked = static_cast<int>(i) > open;
    if (i < lockLevelImgs.size()) show(lockLevelImgs[i], locked);
    if (auto* button = levelBtns[i].get()) button->setInteractable(!locked);
    if (i < levelBtnImages.size())
      if (auto* image = levelBtnImages[i].get()) image->setEnabled(!locked);
    // The stored progress counts the levels won: those below it carry the won mark.
    if (i < levelWonImgs.size()) show(levelWonImgs[i], static_cast<int>(i) < open);
  }
}

void MainMenuController::levelsBtnAction(int num) {
  GameManager* gm = GameManager::Instance();
  auto* store = cb::SettingsStore::current();

  if (store) store->setInt(keys::selectedLevelOf(gm->currentSelectedBus), num);
  gm->selectedLevel = num;
  if (store) store->setInt(keys::SelectedLevel, num);
  startRoutine(wfsLoadScene());
}

void MainMenuController::lockedLevelBtnAction(int num) {
  click();
  if (num >= 0 && static_cast<std::size_t>(num) < lockLevelImgs.size())
    if (cb::SceneObject* lock = lockLevelImgs[static_cast<std::size_t>(num)].get())
      if (auto* shake = lock->getInChildren<LockShake>()) shake->shake();
  showNotice(lockedLevelNotice(num));
}

void MainMenuController::openWeatherSelectionPanel() {
  show(weatherSelectionPnl, true);
  fire(weatherSelectionPnl.get(), "in");
  showOnly(weatherSelectedImages, 0);
  // A new choice starts from the first weather, as the highlight shows.
  GameManager::Instance()->selectedWeather = 0;
  layers(1, 0);
}

void MainMenuController::selectWeatherButtonAction(int num) {
  showOnly(weatherSelectedImages, num);
  // The level plays in the weather chosen; it is not stored.
  if (num >= 0 && num < static_cast<int>(weatherSelectedImages.size()))
    GameManager::Instance()->selectedWeather = num;
}

void MainMenuController::afterWeatherSelection() {
  exitThenContinue(weatherSelectionPnl.get(), {[this] { show(weatherSelectionPnl, false); },
                                               [this] { startRoutine(wfsLoadScene()); }});
}

}  // namespace game
