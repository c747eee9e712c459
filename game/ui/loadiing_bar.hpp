#pragma once
// The loading screen's bar: the image on its own object fills by 0.009 each physics step; the step
// in which it first reaches 1 asks for the scene of build index 1 and switches this behaviour off,
// so the load is asked for once (112 steps from empty).

#include "engine/core/behaviour.hpp"
#include "engine/ui/image.hpp"

namespace game {

class LoadiingBar : public cb::Behaviour {
 public:
  cb::Ref<cb::ui::Image> fillimage;  // taken from its own object at start

  void start() override;
  void fixedUpdate() override;
  void describe(cb::Fields& f) override;
};

}  // namespace game
