// The fuel the player buys: a full tank at a filling station, half a tank in the fuel panel for
// coins or for a rewarded ad, and the fuel button's pulse while the tank is empty.

#include "engine/core/engine.hpp"
#include "game/play/game_play_controller.hpp"
#include "game/play/scene_switches.hpp"
#include "game/services/ads_manager.hpp"
#include "game/state/sound_manager.hpp"
#include "packages/tween/tween.hpp"

namespace game {

namespace {

void showRewarded(int kind) {
  AdsManager::RewardType = kind;
  if (auto* a = AdsManager::instance.get()) a->Show_Rewarded();
}

}  // namespace

void GamePlayController::hookFuelPanelToControls() {
  cb::VehicleControls* c = vehicleButtons.get();
  if (!c) return;
  cb::Ref<GamePlayController> self = this;
  c->onOpenFuelPanel.addListener([self] {
    if (auto* g = self.get()) g->openFuelPanel();
  });
  c->isFuelPanelShown = [self] {
    auto* g = self.get();
    return g && shown(g->fuelPnl);
  };
  // The bus stops or will not go: the popup says why and what to do.
  c->onTankEmpty.addListener([self] {
    if (auto* g = self.get()) g->showMessage(kTankEmptyNotice);
  });
  c->onPedalWithEngineOff.addListener([self] {
    if (auto* g = self.get()) g->showMessage(kEngineOffNotice);
  });
}

void GamePlayController::fuelFillStationBtnAciton() {
  engine().setTimeScale(1);
  clickSound();
  if (GameManager::Instance()->coins < fuelPrice) {
    showMessage("You need more then 150 coins to purchase Fuel.");
    return;
  }
  if (auto* v = currentV3.get()) v->fuel = defaultFuelTankCapacity;
  coinsUpdate(-fuelPrice);
  saveFuel();
  setShown(fuelReFillStationBtn, false);
  checkFuelAndPlayAnimatoin();
}

void GamePlayController::openFuelPanel() {
  clickSound();
  checkFuelAndPlayAnimatoin();
  if (auto* t = fuelPnlCoinTxt.get()) t->setText(std::to_string(GameManager::Instance()->coins));
  if (auto* c = vehicleButtons.get()) c->openFuelPanelWhenEmpty = true;
  setShown(fuelPnl, true);
  engine().setTimeScale(0.001);
}

void GamePlayController::closeFuelPanel() {
  engine().setTimeScale(1);
  clickSound();
  if (auto* c = vehicleButtons.get()) c->openFuelPanelWhenEmpty = false;
  setShown(fuelPnl, false);
  checkFuelAndPlayAnimatoin();
}

void GamePlayController::fillSomeFuelInTank() {
  clickSound();
  if (GameManager::Instance()->coins >= fuelPrice) {
    engine().setTimeScale(1);
    coinsUpdate(-fuelPrice);
    addHalfTank();
  }
  checkFuelAndPlayAnimatoin();
}

void GamePlayController::fillSomeFuelWatchVideo() {
  clickSound();
  showRewarded(2);
}

void GamePlayController::WatchVideoreward() {
  clickSound();
  showRewarded(1);
}

void GamePlayController::afterWatchVideoFillFuel() {
  engine().setTimeScale(1);
  addHalfTank();
  checkFuelAndPlayAnimatoin();
}

void GamePlayController::addHalfTank() {
  if (auto* v = currentV3.get()) v->fuel += defaultFuelTankCapacity * 0.5f;
  if (auto* c = vehicleButtons.get()) c->openFuelPanelWhenEmpty = true;
  saveFuel();
  setShown(fuelPnl, false);
  // Started, not toggled: the panel may have been opened from the fuel button with the engine
  // still running, and buying fuel must not stop it.
  if (auto* v = cb::VehicleController::activePlayer()) {
    v->startEngine();
    if (auto* c = vehicleButtons.get()) c->showEngine(true);
  }
}

void GamePlayController::checkFuelAndPlayAnimatoin() {
  auto* v = currentV3.get();
  if (!v) return;
  cb::SceneObject* button = animationOfFuelBtn.get();
  auto* tween = button ? button->get<cb::Tween>() : nullptr;
  if (!tween) return;
  if (v->fuel <= 0) {
    tween->play();
  } else {
    tween->rewind();
    tween->pause();
  }
}

}  // namespace game
