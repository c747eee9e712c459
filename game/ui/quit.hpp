#pragma once
// Ends the application when the back key (Escape, the Android back key) goes down.

#include "engine/core/behaviour.hpp"

namespace game {

class Quit : public cb::Behaviour {
 public:
  void update() override;
};

}  // namespace game
