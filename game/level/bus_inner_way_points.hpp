#pragma once
// The walking path inside the bus, door first: what a boarding passenger follows to the seats and
// walks back along when it gets out.

#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/scene_object.hpp"

namespace game {

class BusInnerWayPoints : public cb::Behaviour {
 public:
  std::vector<cb::Ref<cb::SceneObject>> wayPoints;

  void describe(cb::Fields& f) override;
};

}  // namespace game
