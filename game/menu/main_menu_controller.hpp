#pragma once
// The main menu: one behaviour that owns every menu panel and shows one at a time (main menu,
// mode selection, garage, level selection, weather, settings, exit, rate-us, info) over a loading
// screen, with a caption above the panels and one exit/back button whose picture follows the
// panel. It fills GameManager from the settings store when it is created and ends by loading
// "GamePlay" (or the rider-trip screens) or by quitting.
//
// A panel leaves through its animator's "out"; what happens next hangs on the end of that exit
// animation (its AnimationEventHandler's OnEndEventOutAnim). A second transition from the same
// panel before the animation ends replaces the first one's remaining steps.
//
// The coin balance lives in the stored "Coins"; GameManager::coins is kept equal to it by
// coinsUpdate, and the garage's purchase check reads GameManager::coins. The back key (Escape,
// the system back) is the exit/back button.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/device/device.hpp"
#include "engine/render/image.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text.hpp"
#include "game/menu/buses_details_in_menu.hpp"
#include "game/services/ad_rewards.hpp"

namespace game {

class MainMenuController : public cb::Behaviour, public CoinsRewardReceiver {
 public:
  // The store page of this game, opened by the rate and more-games buttons.
  static constexpr const char* storePage = "market://details?id=com.marrowfen.ruvi.driving.game";

  // ---- configuration (set on the scene object)
  cb::Ref<cb::SceneObject> mainMenu;        // animated
  cb::Ref<cb::SceneObject> busSelection;    // the garage, animated
  cb::Ref<cb::SceneObject> modeSelection;   // animated
  cb::Ref<cb::SceneObject> levelSelection;  // shown and hidden without triggers
  cb::Ref<cb::SceneObject> settingPnl;      // animated
  cb::Ref<cb::SceneObject> exitPnl;         // animated
  cb::Ref<cb::SceneObject> loadingPnl;
  cb::Ref<cb::SceneObject> colorCoins;                  // coin icon beside the garage price
  cb::Ref<cb::SceneObject> weatherSelectionPnl;         // animated
  cb::Ref<cb::SceneObject> rateUsPnl;                   // animated
  cb::Ref<cb::SceneObject> selectOrButBtnLockImg;       // lock icon on the select/buy button
  cb::Ref<cb::SceneObject> infoPnl;                     // shown and hidden without triggers
  std::vector<cb::Ref<cb::SceneObject>> lockLevelImgs;  // one per level button
  std::vector<cb::Ref<cb::SceneObject>> busSelectionColorBtns;  // one colour-button group per bus
  std::vector<cb::Ref<cb::SceneObject>> weatherSelectedImages;  // one highlight per weather
  cb::Ref<cb::ui::Canvas> mainCanvas;                           // sorting order 1 (front) or 0
  cb::Ref<cb::ui::Canvas> cameraRotateCanvas;          // in front (1) while the garage is presented
  std::vector<busesDetailsInMenu> busesModels;         // index = bus number
  std::vector<cb::Ref<cb::ui::Button>> levelBtns;      // index = level number from 0
  std::vector<cb::Ref<cb::ui::Image>> levelBtnImages;  // enabled only while the level is open
  // One per level button: the won mark, shown on the levels below the stored progress.
  std::vector<cb::Ref<cb::SceneObject>> levelWonImgs;
  cb::Ref<cb::ui::Image> powerCharacteristics;
  cb::Ref<cb::ui::Image> strengthCharacteristics;
  cb::Ref<cb::ui::Image> healthCharacteristics;
  cb::Ref<cb::ui::Image> exitOrBackBtnImg;
  cb::Ref<cb::ui::Text> panelNameTxt;          // caption above the panels
  cb::Ref<cb::ui::Text> coinTxt;               // balance on the main menu
  cb::Ref<cb::ui::Text> busSelectionCoinsTxt;  // balance in the garage
  cb::Ref<cb::ui::Text> busesPrice;            // price of the variant on display
  cb::Ref<cb::ui::Text> selectOrBuyBusBtnTxt;  // "SELECT" or "BUY"
  cb::Ref<cb::ui::Text> dontHaveCoinsTxt;  // the not-enough-coins notice (text is scene content)
  cb::Ref<cb::ui::Slider> musicSlider;
  cb::Ref<cb::ui::Slider> soundSlider;
  cb::ImagePtr exitBtnSprite;  // pictures of the exit/back button
  cb::ImagePtr backBtnSprite;
  int currentSelectedBus = 0;    // bus on display, also the chosen mode
  int currentSelectedColor = 0;  // variant on display

  // ---- configuration of this game beyond the panels above
  cb::Ref<cb::SceneObject> privacyPnl;  // shown on the very first start
  cb::Ref<cb::ui::Image> loadingBar;    // fills while "GamePlay" loads
  cb::Ref<cb::ui::Text> noticeTxt;      // a short notice (no app store to open a page)

  // ---- main menu
  void playBtnAnimationOutTrigger();
  void playBtnAction();
  void settingPnlBtnAnimationInTrigger();
  void settingBtnAction();
  void OpenInfoPanelBtnAction();
  void backBtnAction();
  void exitYesBtnAction();
  void rateUsBtnAction();
  void moreGamesBtnAction();
  void OpenURl(std::string url);
  void watchVideoBtnAction();
  void acceptPrivacyBtnAction();
  void declinedPrivacyBtnAction();
  // The rider-trip screens: their level selection.
  void riderTripsBtnAction();
  void coinsUpdate(int coin) override;
  void mainMenuPanelState(bool state);
  void modeSelectionPanelState(bool state);
  void settingPanelState(bool state);
  void exitPanelState(bool state);
  void rateUsPanelState(bool state);
  void playMainMenuAnim(std::string val);
  void closeAllPanels();
  void OpenLoadingPanelWithTime();

  // ---- settings sliders
  void OnsettingChange();
  void settingSaveBtnAction();

  // ---- garage
  void nextBusBtnAction();
  void previousBusBtnAction();
  void changeSchoolBusColor(int num);
  void changeBus01Color(int num);
  void changeBus03Color(int num);
  void selectBusBtnAction();

  // ---- mode, level and weather
  void modesButtonAction(int num);
  void modeSelectionInMainMenu();
  void afterModePanelAnimation();
  void SetCurrentLevel();
  void levelsBtnAction(int num);
  // A tap on a locked level's padlock: the lock shakes and the notice says which level opens it.
  void lockedLevelBtnAction(int num);
  void openWeatherSelectionPanel();
  void selectWeatherButtonAction(int num);
  void afterWeatherSelection();

  // ---- hooks
  void awake() override;
  void start() override;
  void update() override;
  void describe(cb::Fields& f) override;
  void operations(cb::Operations& ops) override;

 private:
  cb::Routine wfsLoadingScreenDisable();
  cb::Routine wfsLoadScene();
  cb::Routine wfsDontHaveCoinsTxtDisable();
  cb::Routine wfsNoticeDisable();
  cb::Routine wfsPlayMainMenuAnim(std::string val, float time);

  void click();
  void caption(const char* text);
  void exitOrBackPicture(const cb::ImagePtr& sprite);
  void layers(int mainOrder, int cameraRotateOrder);
  void fire(cb::SceneObject* panel, const char* trigger);
  // Fires "out" on `panel` and puts `steps` in place of the run-time listeners of its
  // OnEndEventOutAnim; false when the panel has no AnimationEventHandler.
  bool exitThenContinue(cb::SceneObject* panel, std::vector<std::function<void()>> steps);
  void showCurrentBus();
  void setBars(int variant);
  void applyVariant(int num, bool byTexture);
  void selectButtonOwned(bool owned);
  bool variantOwned(int bus, int variant) const;
  void showNotice(std::string text);
  void showGarageAgain();
  // Either answer hides the notice for good and shows the menu again.
  void privacyAnswered();
  // The notice when the store page could not be opened.
  void followStoreOpening();

  cb::RoutineHandle dontHaveCoinsTimer_;
  cb::RoutineHandle noticeTimer_;
  std::optional<cb::UrlOpening> storeOpening_;  // a store page being opened
  bool loading_ = false;
  bool privacyUnanswered_ = false;
};

}  // namespace game
