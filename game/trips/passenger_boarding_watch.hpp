#pragma once
// Runs the trip passengers in play: when the bus stands (below 5 km/h) within 9 m of a pick-up
// point that is on, that point's passenger walks to the nearer door, opens it and slides onto
// the seat; seated, it rides along, the point goes off and the manager reveals the next drop
// point with a camera flight along arrows from the bus to it; when the flight is over the arrows
// show the level's own trip again. Stopping by that drop point lets the passenger off. One
// passenger at a time.

#include "engine/core/behaviour.hpp"
#include "engine/core/scene_object.hpp"
#include "game/trips/passengerscontrol.hpp"
#include "game/trips/passengersmanager.hpp"
#include "packages/vehicle/vehicle_controller.hpp"

namespace game {

class PassengerBoardingWatch : public cb::Behaviour {
 public:
  enum class Phase { Waiting = 0, Walking = 1, Seating = 2, Riding = 3 };

  cb::Ref<passengersmanager> manager;
  cb::Ref<cb::VehicleController> vehicle;  // the bus in play, with its CarComponent
  float reach = 9;                         // metres from a point's centre
  float standingKmh = 5;
  Phase phase = Phase::Waiting;
  cb::Ref<passengerscontrol> passenger;
  cb::Ref<cb::SceneObject> dropPoint;

  // The passenger is a point's child 1.
  static constexpr int kPassengerChild = 1;

  void check();

  void start() override;
  void describe(cb::Fields& f) override;
  void operations(cb::Operations& ops) override;

 private:
  bool standingNear(const cb::SceneObject& point) const;
  void startWalking();
  void seated();
  void letOff();
  cb::SceneObject* tripTarget();
  void giveArrowsBack();
  bool arrowsLent_ = false;
};

}  // namespace game
