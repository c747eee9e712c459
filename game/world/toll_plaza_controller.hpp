#pragma once
// A toll gate on a trigger zone before its barrier: the player's bus driving in pays 100 coins
// and the barrier opens; 3 seconds of game time after the bus last left the zone it closes and
// the next entry is charged again. A bus short of coins is told so and the barrier stays shut;
// it can back out and try again. Only colliders tagged "Player" count; every entering object's
// name goes to the debug log.
//
// Paid, the bus may drive in and out again without paying twice: each exit restarts the closing
// wait, so only the latest closing routine runs.

#include "engine/anim/animator.hpp"
#include "engine/core/behaviour.hpp"
#include "engine/physics/collider.hpp"

namespace game {

class GamePlayController;

class TollPlazaController : public cb::Behaviour {
 public:
  static constexpr int kToll = 100;
  static constexpr double kCloseDelay = 3.0;  // seconds of scaled game time after the bus leaves

  cb::Ref<cb::Animator> anim;                // unset: the animator on this object
  cb::Ref<GamePlayController> gmController;  // unset: the scene's gameplay controller
  cb::RoutineHandle corotineAnimTrigger;     // the closing routine last started; kept once it ends
  bool isTriggerEnabled = true;              // the next entry of the bus is charged

  void awake() override;
  void start() override;
  void onTriggerEnter(cb::Collider& other) override;
  void onTriggerExit(cb::Collider& other) override;
  void describe(cb::Fields& f) override;
  void operations(cb::Operations& ops) override;

  cb::Routine wfsAnimTriggerOut();

 private:
  void fire(const char* trigger);
};

}  // namespace game
