#pragma once
// Sets how far behind and how high above the bus the chase camera sits, once, when created. Each
// bus carries one; the last one created wins.

#include "engine/core/behaviour.hpp"

namespace game {

class CameraHeightDistanceSet : public cb::Behaviour {
 public:
  float Height = 4.5f;     // metres above the bus
  float Distance = 14.0f;  // metres behind the bus

  void awake() override;
  void describe(cb::Fields& f) override;
};

}  // namespace game
