#include "game/street/weather_handler.hpp"

#include <string>

#include "engine/core/engine.hpp"
#include "engine/render/render_settings.hpp"
#include "game/state/game_manager.hpp"
#include "game/street/rain_particle_handler.hpp"
#include "packages/traffic/traffic_manager.hpp"

namespace game {

cb::RenderSettings WeatherHandler::lookFor(int weather) const {
  const bool night = weather == kNight;
  cb::RenderSettings look = night ? cb::RenderSettings::night() : cb::RenderSettings::sunny();
  const glm::vec4 ambient = night ? nightColor : dayColor;
  look.ambientColor = glm::vec3(ambient);
  const std::size_t i = night ? 1 : 0;
  if (i < skyBoxes.size() && skyBoxes[i]) look.skyTopColor = glm::vec3(skyBoxes[i]->color);
  return look;
}

// Applied as the level loads, before anything is drawn; a weather outside 0..1 is day.
void WeatherHandler::awake() {
  cb::RenderSettings::current() = lookFor(GameManager::Instance()->selectedWeather);
}

// After the rain has been chosen (its handler decides as it is created) and before the traffic
// spawns its cars (they take the manager's headlights as they come).
void WeatherHandler::start() {
  const int weather = GameManager::Instance()->selectedWeather;
  if (auto* traffic = findSingle<cb::TrafficManager>()) traffic->setHeadlights(weather == kNight);
  auto* rain = findSingle<rainParticleHandler>();
  if (!rain) return;
  auto on = [](const cb::Ref<cb::SceneObject>& o) { return o.get() && o.get()->activeSelf(); };
  if (on(rain->highEndParticle) || on(rain->lowEndParticle))
    cb::RenderSettings::current() = wetLook(weather);
}

cb::RenderSettings WeatherHandler::wetLook(int weather) const {
  cb::RenderSettings look = lookFor(weather);
  if (weather == kNight) {
    look.fogStart *= 0.8f;
    look.fogEnd *= 0.85f;
    return look;
  }
  // Overcast: the sun weak, the sky and the fog grey, the distance hazy; the ambient stays the
  // day's so the road and the kerbs read as well as in the sun.
  const cb::RenderSettings grey = cb::RenderSettings::rainy();
  look.sunColor = grey.sunColor;
  look.ambientColor = glm::max(look.ambientColor, grey.ambientColor);
  look.fogColor = grey.fogColor;
  look.skyHorizonColor = grey.skyHorizonColor;
  look.skyTopColor = grey.skyTopColor;
  look.fogStart = grey.fogStart * 1.5f;
  look.fogEnd = grey.fogEnd;
  return look;
}

void WeatherHandler::describe(cb::Fields& f) {
  cb::ListAccess skies{[this] { return skyBoxes.size(); },
                       [this](std::size_t n) { skyBoxes.resize(n); },
                       [this](std::size_t i, cb::Fields& inner) {
                         if (skyBoxes[i]) inner.field("[" + std::to_string(i) + "]", *skyBoxes[i]);
                       }};
  f.list("skyBoxes", skies);
  f.field("nightColor", nightColor);
  f.field("dayColor", dayColor);
}

}  // namespace game
