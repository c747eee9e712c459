/*
 * Leads the player into the scene kNextScene by two routes: GetCharacter records the choice in
 * static flags, and StartGame puts the typed name and the mode in the settings store. Each records
 * before it asks for the load, so the choice is in place when the next scene starts. A separate
 * small behaviour quits the application.
 */
#include "game/trips/character_selection.hpp"

#include "engine/core/engine.hpp"
#include "engine/device/device.hpp"
#include "engine/store/settings_store.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/utf8.hpp"
#include "game/play/scene_switches.hpp"
#include "game/state/settings_keys.hpp"

namespace game {

namespace {
// Where the name entry and the character choice lead (the free-roam city).
constexpr int kNextScene = 1;
}  // namespace

void CharacterSelection::start() {
  // Static flags keep their values across scene loads; without this reset an earlier choice could
  // stay true beside a new one.
  diver = false;
  cusotmer = false;
}

void CharacterSelection::GetCharacter(int chrtrvalue) {
  if (chrtrvalue == 1) cusotmer = true;
  if (chrtrvalue == 0) diver = true;
  engine().loadScene(kNextScene);
}

void CharacterSelection::operations(cb::Operations& ops) {
  ops.add("GetCharacter", &CharacterSelection::GetCharacter);
}

void UIcoding::charcterselection() {
  setShown(menupaneloff, false);
  setShown(Selectpanel, true);
}

void UIcoding::StartGame(std::string name) {
  cb::ui::InputField* input = NameInput.get();
  // With no input field the text is empty and so too short: nothing is stored and no scene is
  // loaded.
  const std::string text = input ? input->text() : std::string();
  // Characters, not bytes: a name in any script counts the letters a player typed.
  if (cb::ui::utf8Length(text) < kShortestName) {
    if (input) {
      // The placeholder need not be a Text, so the cast may give null and the hint is then
      // skipped.
      if (auto* hint = dynamic_cast<cb::ui::Text*>(input->placeholder.get()))
        hint->setText(kNameHint);
      input->setText(kNameHint);
    }
    return;
  }
  // Without a store the game still goes on, but neither value is kept.
  if (auto* s = cb::SettingsStore::current()) {
    s->setString(keys::Mode, name);
    s->setString(keys::NickName, text);
  }
  engine().loadScene(kNextScene);
}

void UIcoding::describe(cb::Fields& f) {
  f.field("Selectpanel", Selectpanel);
  f.field("menupaneloff", menupaneloff);
  f.field("NameInput", NameInput);
}

void UIcoding::operations(cb::Operations& ops) {
  ops.add("charcterselection", &UIcoding::charcterselection);
  ops.add("StartGame", &UIcoding::StartGame);
}

void closedemo::CloseDemo() { cb::Device::get().quit(); }

void closedemo::operations(cb::Operations& ops) { ops.add("CloseDemo", &closedemo::CloseDemo); }

}  // namespace game
