#pragma once
// Scene-wide look: the sun, ambient light, fog and sky colours. Scenes set it as they are
// built; the weather changes it while playing. The presets are the game's palette for each sky.

#include <glm/glm.hpp>

// fields.hpp alone leaves Behaviour incomplete for Ref<Behaviour> in event.hpp.
#include "engine/core/behaviour.hpp"
#include "engine/core/fields.hpp"

namespace cb {

enum class FogMode { Off, Linear, Exponential, ExponentialSquared };

struct RenderSettings {
  // The direction sunlight travels (from the sun towards the ground).
  glm::vec3 sunDirection = glm::normalize(glm::vec3(-0.5f, -0.8f, 0.45f));
  // Sun and ambient add up to about 1 on faces turned to the sun, so bright paint stays unclipped.
  glm::vec3 sunColor{0.66f, 0.63f, 0.56f};
  glm::vec3 ambientColor{0.50f, 0.53f, 0.59f};
  FogMode fogMode = FogMode::Linear;
  glm::vec3 fogColor{0.74f, 0.84f, 0.95f};
  float fogDensity = 0.008f;  // the exponential modes
  float fogStart = 120.0f;    // linear mode, in metres from the camera
  float fogEnd = 450.0f;
  glm::vec3 skyTopColor{0.30f, 0.56f, 0.92f};
  glm::vec3 skyHorizonColor{0.74f, 0.84f, 0.95f};
  // How strongly emissive vertices (lit windows) shine: 0 by day, 1 at night.
  float emissionStrength = 0.0f;

  // The settings every frame is drawn with.
  static RenderSettings& current();

  static RenderSettings sunny();
  static RenderSettings cloudy();
  static RenderSettings rainy();
  static RenderSettings night();

  void describe(Fields& f);
};

}  // namespace cb
