#pragma once
// Driver commands that act as the player's fingers and keys: tap, touch and key.

namespace cb::ui {
class UiSystem;
}

namespace app {

class Driver;

void addInputCommands(Driver& driver, cb::ui::UiSystem& ui);

}  // namespace app
