#pragma once
// What the built city hands to the gameplay code: weak handles to the objects later behaviours
// are put on or look at. buildCity fills it; nothing here runs.

#include <array>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/core/handle.hpp"
#include "engine/core/scene_object.hpp"
#include "packages/traffic/signal_timing.hpp"

namespace game {

using ObjectRef = cb::Ref<cb::SceneObject>;

// A bus stop: a root object named "Stop <name>" standing in the kerb lane at the bay's centre,
// its forward along the traffic, its right towards the pavement.
struct CityStopObjects {
  std::string name;  // the stop's name, "Elm Street"
  int mode = 0;
  ObjectRef root;
  ObjectRef bay;  // the yellow box marking on the road
  std::array<ObjectRef, 4>
      bayZones;  // triggers "BayZone0..3": front-left, front-right, back-left, back-right
  std::array<ObjectRef, 3>
      parkingSpots;  // "ParkingSpot0..2", one per bus, at the bay centre facing along the road
  std::vector<ObjectRef>
      waitSpots;            // "WaitSpot0..", on the pavement beside the shelter, facing the road
  ObjectRef passengerSpot;  // "Passenger", at the kerb by a parked bus's front door
  ObjectRef shelter, sign;
};

// One approach of a signalised intersection, named by the arm its traffic arrives on (as the
// traffic package's cb::Approach: South is traffic from the south, driving north).
struct CityApproachObjects {
  ObjectRef light;  // "TrafficLight <arm>", its forward facing the oncoming traffic
  ObjectRef red, yellow,
      green;  // its children "Red", "Yellow", "Green": lit while active (a cb::TrafficLight
              // added to `light` finds them by name); north-south starts green
  ObjectRef
      stopLineZone;  // "StopLine <arm>": trigger just before the stop line over the arriving lanes
};

struct CitySignalObjects {
  int column = 0, row = 0;
  glm::vec2 centre{0};
  ObjectRef root;                                 // "Intersection <column>,<row>"
  std::array<CityApproachObjects, 4> approaches;  // indexed by cb::Approach
};

// A barrier: the root stands on its post; "Pivot" turns about its local z to lift the arm (0 is
// down, about 85 degrees is up); its local +x runs along "Arm".
struct CityBarrierObjects {
  ObjectRef root, pivot, arm;
  ObjectRef zone;  // trigger before the barrier, on the side traffic comes from
};

struct CityTollObjects {
  ObjectRef root;  // "TollPlaza"
  // [0] for traffic travelling the road forward (from its start to its end), [1] the other way.
  std::array<CityBarrierObjects, 2> barriers;
  std::vector<ObjectRef> booths;
};

struct CityGateObjects {
  std::string name;  // "Depot", "CarPark"
  ObjectRef root;    // "Gate <name>", at the kerb place of the plan
  CityBarrierObjects barrier;
};

struct CityStationObjects {
  ObjectRef root;       // "Station <i>", at the kerb place of the plan
  ObjectRef zone;       // trigger over the forecourt lane beside the pumps
  ObjectRef particles;  // "particles": the glowing marker over the forecourt lane
};

// A rider-trip point: a root "Trip <name>" in the kerb lane at its bay's centre (forward along
// the traffic, right towards the pavement), switched off until its level needs it. Its children,
// in this order: 0 "Beacon" (a glowing column over the bay), 1 "Sign", 2 "Bay" (the paint and
// the four zones "BayZone0..3" under it), 3 "ParkingSpot" (where a bus stands parked, facing
// along the road), 4 "RiderSpot" (on the pavement beside the bay, facing the road).
struct CityTripPointObjects {
  std::string name;
  ObjectRef root, beacon, sign, bay, parkingSpot, riderSpot;
  std::array<ObjectRef, 4> bayZones;
};

struct CityTripObjects {
  ObjectRef spawn;  // "TripStart <level>", where the bus starts, facing along its lane
  CityTripPointObjects pickUp, drop;
};

struct CityObjects {
  std::array<std::vector<CityStopObjects>, 3> stops;  // per mode, in the plan's order
  std::vector<CitySignalObjects> signals;             // the signalised intersections
  CityTollObjects toll;
  std::vector<CityGateObjects> gates;  // the plan's order: depot, car park
  std::vector<CityStationObjects> stations;
  std::vector<CityTripObjects> trips;         // per rider-trip level
  std::vector<ObjectRef> respawnPoints;       // tagged "RespawnPoints", small trigger boxes
  std::vector<ObjectRef> pedestrianSpawners;  // "PedestrianSpawner", empty
  std::vector<ObjectRef> lamps;               // street lamp heads, glowing at night
  ObjectRef ground;                           // the flat collider at y = 0 under every road
};

}  // namespace game
