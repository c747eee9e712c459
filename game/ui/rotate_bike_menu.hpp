#pragma once
// Turns the garage turntable (or anything) about one of its own axes, each physics step, at
// `speed` degrees per second. The axis is the first flag set of xx, yy, zz; forword turns by
// minus speed, reverse by plus speed (forword wins). An earlier axis flag with no direction set
// keeps it still: a later axis is never used.

#include "engine/core/behaviour.hpp"

namespace game {

class rotateBikeMenu : public cb::Behaviour {
 public:
  float speed = 50;
  bool xx = false, yy = false, zz = false;
  bool reverse = false, forword = false;

  void fixedUpdate() override;
  void describe(cb::Fields& f) override;
};

}  // namespace game
