#include "game/menu/main_menu_controller.hpp"

namespace game {

void MainMenuController::playBtnAnimationOutTrigger() {}
void MainMenuController::playBtnAction() {}
void MainMenuController::settingPnlBtnAnimationInTrigger() {}
void MainMenuController::settingBtnAction() {}
void MainMenuController::OpenInfoPanelBtnAction() {}
void MainMenuController::backBtnAction() {}
void MainMenuController::exitYesBtnAction() {}
void MainMenuController::rateUsBtnAction() {}
void MainMenuController::moreGamesBtnAction() {}
void MainMenuController::OpenURl(std::string) {}
void MainMenuController::watchVideoBtnAction() {}
void MainMenuController::acceptPrivacyBtnAction() {}
void MainMenuController::declinedPrivacyBtnAction() {}
void MainMenuController::riderTripsBtnAction() {}
void MainMenuController::coinsUpdate(int) {}
void MainMenuController::mainMenuPanelState(bool) {}
void MainMenuController::modeSelectionPanelState(bool) {}
void MainMenuController::settingPanelState(bool) {}
void MainMenuController::exitPanelState(bool) {}
void MainMenuController::rateUsPanelState(bool) {}
void MainMenuController::playMainMenuAnim(std::string) {}
void MainMenuController::closeAllPanels() {}
void MainMenuController::OpenLoadingPanelWithTime() {}
void MainMenuController::OnsettingChange() {}
void MainMenuController::settingSaveBtnAction() {}
void MainMenuController::nextBusBtnAction() {}
void MainMenuController::previousBusBtnAction() {}
void MainMenuController::changeSchoolBusColor(int) {}
void MainMenuController::changeBus01Color(int) {}
void MainMenuController::changeBus03Color(int) {}
void MainMenuController::selectBusBtnAction() {}
void MainMenuController::modesButtonAction(int) {}
void MainMenuController::modeSelectionInMainMenu() {}
void MainMenuController::afterModePanelAnimation() {}
void MainMenuController::SetCurrentLevel() {}
void MainMenuController::levelsBtnAction(int) {}
void MainMenuController::openWeatherSelectionPanel() {}
void MainMenuController::selectWeatherButtonAction(int) {}
void MainMenuController::afterWeatherSelection() {}
void MainMenuController::awake() {}
void MainMenuController::start() {}
void MainMenuController::update() {}

cb::Routine MainMenuController::wfsLoadingScreenDisable() { co_return; }
cb::Routine MainMenuController::wfsLoadScene() { co_return; }
cb::Routine MainMenuController::wfsDontHaveCoinsTxtDisable() { co_return; }
cb::Routine MainMenuController::wfsNoticeDisable() { co_return; }
cb::Routine MainMenuController::wfsPlayMainMenuAnim(std::string, float) { co_return; }

void MainMenuController::describe(cb::Fields& f) {
  f.field("mainMenu", mainMenu);
  f.field("busSelection", busSelection);
  f.field("modeSelection", modeSelection);
  f.field("levelSelection", levelSelection);
  f.field("settingPnl", settingPnl);
  f.field("exitPnl", exitPnl);
  f.field("loadingPnl", loadingPnl);
  f.field("colorCoins", colorCoins);
  f.field("weatherSelectionPnl", weatherSelectionPnl);
  f.field("rateUsPnl", rateUsPnl);
  f.field("selectOrButBtnLockImg", selectOrButBtnLockImg);
  f.field("infoPnl", infoPnl);
  f.field("lockLevelImgs", lockLevelImgs);
  f.field("busSelectionColorBtns", busSelectionColorBtns);
  f.field("weatherSelectedImages", weatherSelectedImages);
  f.field("mainCanvas", mainCanvas);
  f.field("cameraRotateCanvas", cameraRotateCanvas);
  f.field("busesModels", busesModels);
  f.field("levelBtns", levelBtns);
  f.field("levelBtnImages", levelBtnImages);
  f.field("powerCharacteristics", powerCharacteristics);
  f.field("strengthCharacteristics", strengthCharacteristics);
  f.field("healthCharacteristics", healthCharacteristics);
  f.field("exitOrBackBtnImg", exitOrBackBtnImg);
  f.field("panelNameTxt", panelNameTxt);
  f.field("coinTxt", coinTxt);
  f.field("busSelectionCoinsTxt", busSelectionCoinsTxt);
  f.field("busesPrice", busesPrice);
  f.field("selectOrBuyBusBtnTxt", selectOrBuyBusBtnTxt);
  f.field("dontHaveCoinsTxt", dontHaveCoinsTxt);
  f.field("musicSlider", musicSlider);
  f.field("soundSlider", soundSlider);
  f.field("currentSelectedBus", currentSelectedBus);
  f.field("currentSelectedColor", currentSelectedColor);
  f.field("privacyPnl", privacyPnl);
  f.field("loadingBar", loadingBar);
  f.field("noticeTxt", noticeTxt);
}

void MainMenuController::operations(cb::Operations& ops) {
  ops.add("playBtnAnimationOutTrigger", &MainMenuController::playBtnAnimationOutTrigger);
  ops.add("playBtnAction", &MainMenuController::playBtnAction);
  ops.add("settingPnlBtnAnimationInTrigger", &MainMenuController::settingPnlBtnAnimationInTrigger);
  ops.add("settingBtnAction", &MainMenuController::settingBtnAction);
  ops.add("OpenInfoPanelBtnAction", &MainMenuController::OpenInfoPanelBtnAction);
  ops.add("backBtnAction", &MainMenuController::backBtnAction);
  ops.add("exitYesBtnAction", &MainMenuController::exitYesBtnAction);
  ops.add("rateUsBtnAction", &MainMenuController::rateUsBtnAction);
  ops.add("moreGamesBtnAction", &MainMenuController::moreGamesBtnAction);
  ops.add("OpenURl", &MainMenuController::OpenURl);
  ops.add("watchVideoBtnAction", &MainMenuController::watchVideoBtnAction);
  ops.add("acceptPrivacyBtnAction", &MainMenuController::acceptPrivacyBtnAction);
  ops.add("declinedPrivacyBtnAction", &MainMenuController::declinedPrivacyBtnAction);
  ops.add("riderTripsBtnAction", &MainMenuController::riderTripsBtnAction);
  ops.add("coinsUpdate", &MainMenuController::coinsUpdate);
  ops.add("mainMenuPanelState", &MainMenuController::mainMenuPanelState);
  ops.add("modeSelectionPanelState", &MainMenuController::modeSelectionPanelState);
  ops.add("settingPanelState", &MainMenuController::settingPanelState);
  ops.add("exitPanelState", &MainMenuController::exitPanelState);
  ops.add("rateUsPanelState", &MainMenuController::rateUsPanelState);
  ops.add("playMainMenuAnim", &MainMenuController::playMainMenuAnim);
  ops.add("closeAllPanels", &MainMenuController::closeAllPanels);
  ops.add("OpenLoadingPanelWithTime", &MainMenuController::OpenLoadingPanelWithTime);
  ops.add("OnsettingChange", &MainMenuController::OnsettingChange);
  ops.add("settingSaveBtnAction", &MainMenuController::settingSaveBtnAction);
  ops.add("nextBusBtnAction", &MainMenuController::nextBusBtnAction);
  ops.add("previousBusBtnAction", &MainMenuController::previousBusBtnAction);
  ops.add("changeSchoolBusColor", &MainMenuController::changeSchoolBusColor);
  ops.add("changeBus01Color", &MainMenuController::changeBus01Color);
  ops.add("changeBus03Color", &MainMenuController::changeBus03Color);
  ops.add("selectBusBtnAction", &MainMenuController::selectBusBtnAction);
  ops.add("modesButtonAction", &MainMenuController::modesButtonAction);
  ops.add("modeSelectionInMainMenu", &MainMenuController::modeSelectionInMainMenu);
  ops.add("afterModePanelAnimation", &MainMenuController::afterModePanelAnimation);
  ops.add("SetCurrentLevel", &MainMenuController::SetCurrentLevel);
  ops.add("levelsBtnAction", &MainMenuController::levelsBtnAction);
  ops.add("openWeatherSelectionPanel", &MainMenuController::openWeatherSelectionPanel);
  ops.add("selectWeatherButtonAction", &MainMenuController::selectWeatherButtonAction);
  ops.add("afterWeatherSelection", &MainMenuController::afterWeatherSelection);
}

}  // namespace game
