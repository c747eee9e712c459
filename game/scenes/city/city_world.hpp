#pragma once
// The behaviours of the road's world features, put on what buildCity made: the toll plaza's two
// paying gates, the barrier gates of the depot and the car park, a red-light fine on every
// stop-line zone and a collision fine round every traffic car. Each kind is placed by its own
// function; placeRoadFeatures places them all.

#include "game/scenes/city/city_objects.hpp"

namespace cb {
class TrafficManager;
}

namespace game {

class GamePlayController;

// The barrier arms' animators, the toll plaza's gates (and the autopilot's knowledge of them)
// and the plain barriers of the gates.
void placeTollsAndBarriers(const CityObjects& city, GamePlayController* gm);
// A red-light fine on each stop-line zone, pointing at the red lamp of its approach's light.
void placeStopLineFines(const CityObjects& city, GamePlayController* gm);
// A collision fine on the zone of every traffic car the manager puts on the road.
void placeTrafficCarFines(cb::TrafficManager& traffic, GamePlayController* gm);
// Traffic keeps off the toll road: its cars never pay, so they take the roads round it.
void keepTrafficOffTheToll(const CityObjects& city, cb::TrafficManager& traffic);

void placeRoadFeatures(const CityObjects& city, cb::TrafficManager* traffic,
                       GamePlayController* gm);

}  // namespace game
