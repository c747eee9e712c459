#pragma once
// A vehicle of the kit as traffic sees it: parked, standing empty with its engine running,
// driven by the player, or driving itself along a route (a closed loop of points, pure pursuit
// at `cruiseSpeed`). A car takes its commands through its VehicleController (the keyboard while
// player-driven, this behaviour as a drive source while driving itself); a bike reads the status
// itself.

#include <glm/glm.hpp>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "packages/vehicle/drive_input.hpp"

namespace cb {

class VehicleController;

enum class KitVehicleStatus { Parked = 0, EmptyEngineOn = 1, PlayerDriven = 2, AIDriven = 3 };

class KitTrafficVehicle : public Behaviour, public DriveSource {
 public:
  KitVehicleStatus status = KitVehicleStatus::Parked;
  std::vector<glm::vec3> route;
  float cruiseSpeed = 8;   // m/s
  float pointReached = 4;  // metres at which the next route point is taken

  void setStatus(KitVehicleStatus s);
  void setPlayerDriven() { setStatus(KitVehicleStatus::PlayerDriven); }
  void setEmptyEngineOn() { setStatus(KitVehicleStatus::EmptyEngineOn); }
  bool playerDriven() const { return status == KitVehicleStatus::PlayerDriven; }
  bool engineOn() const { return status != KitVehicleStatus::Parked; }
  int routeIndex() const { return next_; }

  DriveInput read() override;
  void start() override;
  void describe(Fields& f) override;
  void operations(Operations& ops) override;

 private:
  void apply();
  int next_ = 0;
};

}  // namespace cb
