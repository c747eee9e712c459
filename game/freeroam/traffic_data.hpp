#pragma once
// Marks a traffic object for the traffic kit; its hooks do nothing.

#include "engine/core/behaviour.hpp"

namespace game {

class TrafficData : public cb::Behaviour {
 public:
  void start() override {}
  void update() override {}
};

}  // namespace game
