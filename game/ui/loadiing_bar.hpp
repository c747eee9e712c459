#pragma once
// The loading screen's bar. While a scene loads in stages behind it, the image's fill follows the
// load: from where the bar stood when the load began to full, rising with the stages run. With no
// load under way it fills by 0.009 each physics step, and the step in which it first reaches 1
// asks for the scene of build index 1 and switches this behaviour off, so the load is asked for
// once (112 steps from empty).

#include "engine/core/behaviour.hpp"
#include "engine/ui/image.hpp"

namespace game {

class LoadiingBar : public cb::Behaviour {
 public:
  cb::Ref<cb::ui::Image> fillimage;  // taken from its own object at start

  void start() override;
  void fixedUpdate() override;
  void update() override;
  void describe(cb::Fields& f) override;

 private:
  bool followingLoad_ = false;
  float loadFrom_ = 0;  // the fill when the load began
};

}  // namespace game
