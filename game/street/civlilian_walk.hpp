#pragma once
// A pedestrian of a SpawnPedestrian: walks straight at 1.2 m/s towards one of its spawner's
// points, picking another every 5 seconds whether or not it got there. Struck by the player's
// bus going faster than 2 m/s it falls ("Death") and stays down for good; anything slower only
// pushes it, and nothing else knocks it over.

#include "engine/core/behaviour.hpp"

namespace game {

class SpawnPedestrian;

class CivlilianWalk : public cb::Behaviour {
 public:
  static constexpr float kSpeed = 1.2f;
  static constexpr float kKnockDownSpeed = 2.0f;

  cb::Ref<SpawnPedestrian> spawnobj;
  int i = 0;

  bool down() const { return down_; }

  void onEnable() override;
  void start() override;
  void fixedUpdate() override;
  void onCollisionEnter(const cb::Collision& c) override;
  void describe(cb::Fields& f) override;

 private:
  void pickPoint();
  cb::Routine NextPoint();
  cb::RoutineHandle walking_;
  bool down_ = false;
};

}  // namespace game
