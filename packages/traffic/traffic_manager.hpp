#pragma once
// Fills a network with traffic: at start it spreads cars over the lanes between crossings, as
// many as the density asks (cars per km of lane, with a lower figure for weak devices), each
// with its own paint, temper and way — some circle their block, the rest pick a way at every
// crossing. Everything is drawn from cb::Random, so a seed gives the same traffic.
//
// With `recycleDistance` set, cars that have wandered farther than that from the player are
// moved to a free place on a lane nearer to it (but out of sight, at least
// `respawnMinDistance` away), so a small number of cars keeps the player's streets busy.

#include <memory>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/event.hpp"
#include "packages/traffic/car_model.hpp"
#include "packages/traffic/traffic_network.hpp"

namespace cb {

class TrafficCar;

class TrafficManager : public Behaviour {
 public:
  float carsPerKm = 6.0f;
  float lowEndCarsPerKm = 2.5f;
  bool lowEnd = false;  // use lowEndCarsPerKm
  int maxCars = 150;
  float loopShare = 0.2f;        // of cars driving round a block
  float speedSpread = 0.1f;      // each driver takes the limits ± this share
  float recycleDistance = 0.0f;  // 0: cars stay where they drive
  float respawnMinDistance = 80.0f;
  bool headlights = false;
  // Copied for new cars, at random; each must carry a TrafficCar. Empty: the package's own cars.
  std::vector<Ref<SceneObject>> carTemplates;
  // Raised for every car put on the road (at start and after a respawn()).
  Event<TrafficCar*> carSpawned;

  void setNetwork(TrafficNetworkPtr network);
  const TrafficNetworkPtr& network() const { return network_; }

  float density() const { return lowEnd ? lowEndCarsPerKm : carsPerKm; }
  // Cars the density asks for on this network, within maxCars and the room on the lanes.
  int wantedCars() const;
  // Takes its cars off the road and puts wantedCars() new ones on it.
  void respawn();
  void clear();

  int carCount() const;
  std::vector<TrafficCar*> cars() const;
  int recycledCount() const { return live_.recycled; }
  void setHeadlights(bool on);

  void start() override;
  void update() override;
  void describe(Fields& f) override;
  void operations(Operations& ops) override;

 private:
  float usableLength(int lane) const;
  TrafficCar* makeCar();
  bool spotIsFree(int lane, float distance) const;
  void recycle();
  void freeCarsCaughtUnderPlayers();

  TrafficNetworkPtr network_;
  std::shared_ptr<TrafficCarLook> look_;  // made on first need
  // What this manager has put on the road; a copy of the manager starts with nothing.
  struct Live {
    std::vector<Ref<TrafficCar>> cars;
    std::vector<int> lanes;  // the lanes cars are put on
    int recycled = 0;
    double nextRecycle = 0;
    bool spawned = false;
    bool warned = false;
    Live() = default;
    Live(const Live&) {}
    Live& operator=(const Live&) { return *this; }
  } live_;
};

}  // namespace cb
