#pragma once
// A car's light objects (head lamps and their beams), switched on when the level is at night
// (selectedWeather 1) and off by day.

#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/scene_object.hpp"

namespace game {

class carLightsControlWithWeather : public cb::Behaviour {
 public:
  std::vector<cb::Ref<cb::SceneObject>> lights;

  void start() override;
  void describe(cb::Fields& f) override;
};

}  // namespace game
