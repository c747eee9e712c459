#pragma once
// Lines up those of its items that are shown, leaving no gap where one is hidden: down from the
// top of its object for the rows of a summary (the object's height then fits them), or across and
// centred for a row of buttons, each keeping its own width.

#include <vector>

#include "engine/core/behaviour.hpp"

namespace game {

class ShownInLine : public cb::Behaviour {
 public:
  std::vector<cb::Ref<cb::SceneObject>> items;  // in their order along the line
  bool across = false;
  float spacing = 0;
  float padding = 0;  // down: above the first row and below the last

  void onEnable() override { arrange(); }
  void lateUpdate() override { arrange(); }
  void describe(cb::Fields& f) override;

 private:
  void arrange();
};

}  // namespace game
