/*
 * Copies the stored cash into the garage panel's text on each frame, so a change made elsewhere
 * shows without any notification, and turns the panel's buttons into scene loads with a click
 * sound.
 */
#include "game/trips/garagermanager.hpp"

#include <string>

#include "engine/core/engine.hpp"
#include "engine/store/settings_store.hpp"
#include "game/state/settings_keys.hpp"
#include "game/state/sound_manager.hpp"

namespace game {

void garagermanager::update() {
  auto* s = cb::SettingsStore::current();
  // Shows 0 when there is no store or no cash saved yet.
  if (auto* t = cashtext.get()) t->setText(std::to_string(s ? s->getInt(keys::Cash, 0) : 0));
}

void garagermanager::selectcar() {
  engine().loadScene("levelselection");
  playClickSound();
}

void garagermanager::backbutton() {
  engine().loadScene("Mainmenu");
  playClickSound();
}

void garagermanager::describe(cb::Fields& f) { f.field("cashtext", cashtext); }

void garagermanager::operations(cb::Operations& ops) {
  ops.add("selectcar", &garagermanager::selectcar);
  ops.add("backbutton", &garagermanager::backbutton);
}

}  // namespace game
