#pragma once
// Takes part in the frame so that input read by behaviours is this frame's.

#include "engine/core/engine_system.hpp"
#include "engine/input/input.hpp"

namespace cb {

class InputSystem : public EngineSystem {
 public:
  void input() override { Input::get().beginFrame(); }
};

}  // namespace cb
