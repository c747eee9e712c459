#pragma once
// Lines up those of its items that are shown, leaving no gap where one is hidden: down from the
// top of its object for the rows of a summary (the object's height then fits them, about the same
// middle), or across and centred for a row of buttons, each at its own width unless together they
// would be wider than `width`, when all narrow alike.

#include <vector>

#include "engine/core/behaviour.hpp"

namespace game {

class ShownInLine : public cb::Behaviour {
 public:
  std::vector<cb::Ref<cb::SceneObject>> items;  // in their order along the line
  bool across = false;
  float spacing = 0;
  float padding = 0;  // down: above the first row and below the last
  float width = 0;    // across: the most the row may take; 0 for no limit

  void onEnable() override { arrange(); }
  void lateUpdate() override { arrange(); }
  void describe(cb::Fields& f) override;

 private:
  void arrange();
  // The sizes as built, before any arranging: the items' widths, the object's place and height.
  std::vector<float> builtWidths_;
  float builtTop_ = 0, builtHeight_ = -1;
};

}  // namespace game
