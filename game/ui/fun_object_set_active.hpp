#pragma once
// Shows or hides its own object, for buttons and animation events.

#include "engine/core/behaviour.hpp"

namespace game {

class FunObjectSetActive : public cb::Behaviour {
 public:
  void operations(cb::Operations& ops) override;

  void SetActiveTrue();
  void SetActiveFalse();
};

}  // namespace game
