#pragma once
// The level's sky and ambient light for the selected weather: 0 is day, 1 is night. At night the
// night sky material and `nightColor` ambient are used, lit windows and lamp heads shine
// (the render settings' emission) and the traffic switches its headlights on; by day the day
// sky and `dayColor`.

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/behaviour.hpp"
#include "engine/render/material.hpp"

namespace cb {
struct RenderSettings;
}

namespace game {

class WeatherHandler : public cb::Behaviour {
 public:
  static constexpr int kDay = 0;
  static constexpr int kNight = 1;

  // One per weather; a sky material's colour is the top of the sky, its texture unused.
  std::vector<cb::MaterialPtr> skyBoxes;
  glm::vec4 nightColor{0.13f, 0.15f, 0.24f, 1};
  glm::vec4 dayColor{0.50f, 0.53f, 0.59f, 1};

  // The look of `weather`, as this handler dresses it.
  cb::RenderSettings lookFor(int weather) const;
  // The same under falling rain: greyer and hazier by day, a little more fog at night.
  cb::RenderSettings wetLook(int weather) const;

  void awake() override;
  void start() override;
  void describe(cb::Fields& f) override;
};

}  // namespace game
