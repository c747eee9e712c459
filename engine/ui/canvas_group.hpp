#pragma once
// Settings for a whole subtree of UI: its opacity (multiplied down the tree, for fading panels),
// whether its buttons respond, and whether its graphics catch touches at all.

#include "engine/core/behaviour.hpp"

namespace cb::ui {

class CanvasGroup : public Behaviour {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;

  void describe(Fields& f) override {
    f.field("alpha", alpha);
    f.field("interactable", interactable);
    f.field("blocksRaycasts", blocksRaycasts);
  }
};

}  // namespace cb::ui
