/*
 * Switches a car's light objects to match the selected weather, once at start; an entry whose
 * object is gone is passed over.
 */
#include "game/street/car_lights_control_with_weather.hpp"

#include "game/state/game_manager.hpp"
#include "game/street/weather_handler.hpp"

namespace game {

void carLightsControlWithWeather::start() {
  const bool night = GameManager::Instance()->selectedWeather == WeatherHandler::kNight;
  for (auto& l : lights)
    if (cb::SceneObject* o = l.get()) o->setActive(night);
}

void carLightsControlWithWeather::describe(cb::Fields& f) { f.field("lights", lights); }

}  // namespace game
