/*
 * Polls the back key once per update and quits on its press.
 */
#include "game/ui/quit.hpp"

#include "engine/device/device.hpp"
#include "engine/input/input.hpp"

namespace game {

void Quit::update() {
  if (cb::Input::get().keyDown("back")) cb::Device::get().quit();
}

}  // namespace game
