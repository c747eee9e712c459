// The garage of the main menu: the bus on display, its colour variants (by tint or by texture),
// and buying a variant once with coins. Variant 0 of every bus is free; the others are owned once
// the key "Bus" + bus + variant holds 1.

#include <string>

#include "engine/store/settings_store.hpp"
#include "game/menu/main_menu_controller.hpp"
#include "game/menu/menu_objects.hpp"
#include "game/state/game_manager.hpp"
#include "game/state/settings_keys.hpp"

namespace game {

using menu::show;
using menu::shown;

namespace {

// applyVariant checks a button's number against this limit first and then against the bus's own
// list, so a bus with 3 variants still refuses 3 and 4.
constexpr int kVariantCount = 5;  // variant numbers 0 to 4
constexpr double kDontHaveCoinsSeconds = 3;

// An unset bar is skipped, so a scene may leave out any of the three.
void fill(const cb::Ref<cb::ui::Image>& bar, float amount) {
  if (auto* b = bar.get()) b->setFillAmount(amount);
}

}  // namespace

// Each model is switched by comparing its index with the selection, so at most one stays visible.
// An index outside the list hides them all, and setBars then leaves the bars as they were.
void MainMenuController::showCurrentBus() {
  for (std::size_t i = 0; i < busesModels.size(); ++i)
    show(busesModels[i].model, static_cast<int>(i) == currentSelectedBus);
  setBars(currentSelectedColor);
}

// Both indexes are checked because modesButtonAction stores its argument as the bus number without
// a range check. On a bad index the bars keep their last values.
void MainMenuController::setBars(int variant) {
  if (currentSelectedBus < 0 || currentSelectedBus >= static_cast<int>(busesModels.size())) return;
  const auto& variants = busesModels[static_cast<std::size_t>(currentSelectedBus)].busStatics;
  if (variant < 0 || variant >= static_cast<int>(variants.size())) return;
  const busStaticsByColors& v = variants[static_cast<std::size_t>(variant)];
  fill(powerCharacteristics, v.powerValue);
  fill(strengthCharacteristics, v.strengthValue);
  fill(healthCharacteristics, v.healthValue);
}

// Wraps at the end: with 3 buses the order is 0, 1, 2, 0. An empty list gives 0, which setBars
// refuses.
void MainMenuController::nextBusBtnAction() {
  int count = static_cast<int>(busesModels.size());
  currentSelectedBus = currentSelectedBus < count - 1 ? currentSelectedBus + 1 : 0;
  showCurrentBus();
}

// Wraps the other way: with 3 buses, 0 goes to 2. An empty list gives -1, which the range checks
// elsewhere reject.
void MainMenuController::previousBusBtnAction() {
  int count = static_cast<int>(busesModels.size());
  currentSelectedBus = currentSelectedBus <= 0 ? count - 1 : currentSelectedBus - 1;
  showCurrentBus();
}

// The colour handlers differ in one flag: false tints the materials, true swaps their texture.
void MainMenuController::changeBus01Color(int num) { applyVariant(num, false); }
void MainMenuController::changeSchoolBusColor(int num) { applyVariant(num, false); }
void MainMenuController::changeBus03Color(int num) { applyVariant(num, true); }

// Previews a variant on the displayed bus without spending coins or changing ownership. The number
// is kept in currentSelectedColor even when it is refused below, so selectBusBtnAction checks it
// again before reading a price.
void MainMenuController::applyVariant(int num, bool byTexture) {
  click();
  currentSelectedColor = num;
  if (num < 0 || num >= kVariantCount) return;
  if (currentSelectedBus < 0 || currentSelectedBus >= static_cast<int>(busesModels.size())) return;
  busesDetailsInMenu& bus = busesModels[static_cast<std::size_t>(currentSelectedBus)];
  // The cast must follow the check for negatives, since -1 would turn into a huge index.
  auto variant = static_cast<std::size_t>(num);
  // A bus with fewer variants than the button passes is misconfigured: nothing to show.
  if (variant >= bus.busStatics.size()) return;
  const busStaticsByColors& v = bus.busStatics[variant];
  // Unset material slots are skipped. In texture mode a bus with fewer textures than variants
  // keeps its present texture for the extra numbers.
  for (auto& material : bus.modelMaterials) {
    if (!material) continue;
    if (!byTexture) material->color = v.busColors;
    else if (variant < bus.textureOfModel.size()) material->texture = bus.textureOfModel[variant];
  }
  if (auto* t = busesPrice.get()) t->setText(std::to_string(v.price));
  setBars(num);
  selectButtonOwned(num == 0 || variantOwned(currentSelectedBus, num));
}

// A missing key reads as 0, so a variant never bought is not owned. Without a store variant 0 is
// the one choice left.
bool MainMenuController::variantOwned(int bus, int variant) const {
  if (variant == 0) return true;
  auto* store = cb::SettingsStore::current();
  return store && store->getInt(keys::busColour(bus, variant), 0) == 1;
}

// One flag drives the label, the lock and the coin icon, so the three cannot disagree.
void MainMenuController::selectButtonOwned(bool owned) {
  if (auto* t = selectOrBuyBusBtnTxt.get()) t->setText(owned ? "SELECT" : "BUY");
  show(selectOrButBtnLockImg, !owned);
  show(colorCoins, !owned);
}

// One button does two jobs: an owned variant leads on to the levels, any other is bought. Buying
// stays in the garage, and a second press then selects.
void MainMenuController::selectBusBtnAction() {
  click();
  if (variantOwned(currentSelectedBus, currentSelectedColor)) {
    // The locks and won marks are set before the level panel is shown by the steps below.
    SetCurrentLevel();
    exitThenContinue(busSelection.get(), {
                                             [this] { show(busSelection, false); },
                                             // The mode panel only left by animation; hidden, Back
                                             // from the levels finds the garage instead.
                                             [this] { show(modeSelection, false); },
                                             [this] { show(levelSelection, true); },
                                             [this] { caption("LEVEL SELECTION"); },
                                             [this] { exitOrBackPicture(backBtnSprite); },
                                             [this] { layers(1, 0); },
                                         });
    return;
  }
  // These checks guard the indexing below, as an out-of-range variant counts as not owned and gets
  // this far.
  if (currentSelectedBus < 0 || currentSelectedBus >= static_cast<int>(busesModels.size())) return;
  const auto& variants = busesModels[static_cast<std::size_t>(currentSelectedBus)].busStatics;
  if (currentSelectedColor < 0 || currentSelectedColor >= static_cast<int>(variants.size())) return;
  int price = variants[static_cast<std::size_t>(currentSelectedColor)].price;

  // A total equal to the price is enough: 500 coins buy a variant priced 500, 499 do not.
  if (GameManager::Instance()->coins < price) {
    if (auto* t = dontHaveCoinsTxt.get()) t->object().setActive(true);
    // A running timer is stopped first, or it would hide the new message early: presses at 0 and 2
    // seconds hide it at 5, not at 3.
    if (dontHaveCoinsTimer_) stopRoutine(dontHaveCoinsTimer_);
    dontHaveCoinsTimer_ = startRoutine(wfsDontHaveCoinsTxtDisable());
    return;
  }
  if (auto* t = dontHaveCoinsTxt.get()) t->object().setActive(false);
  // The price goes in as a negative change.
  coinsUpdate(-price);
  if (auto* store = cb::SettingsStore::current())
    store->setInt(keys::busColour(currentSelectedBus, currentSelectedColor), 1);
  selectButtonOwned(true);
}

cb::Routine MainMenuController::wfsDontHaveCoinsTxtDisable() {
  co_await cb::waitSeconds(kDontHaveCoinsSeconds);
  if (auto* t = dontHaveCoinsTxt.get()) t->object().setActive(false);
  // Clearing the handle tells the next failed purchase that there is no timer left to stop.
  dontHaveCoinsTimer_ = {};
}

}  // namespace game
