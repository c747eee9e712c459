#pragma once
// A button's way to another screen: open(scene) loads the scene the button names, with the click
// sound. The trips' mode screen and name entry lead on with it.

#include <string>

#include "engine/core/behaviour.hpp"

namespace game {

class SceneLink : public cb::Behaviour {
 public:
  void open(std::string scene);
  void operations(cb::Operations& ops) override;
};

}  // namespace game
