/*
 * Holds the settings in force and builds the sky presets. Each preset starts from the struct's
 * defaults, which are the sunny look, and overwrites what differs, so a field it leaves alone,
 * such as fogMode, stays as by day. current() is one mutable object: assigning a preset to it
 * changes the frames drawn after that.
 */
#include "engine/render/render_settings.hpp"

namespace cb {

RenderSettings& RenderSettings::current() {
  static RenderSettings settings = sunny();
  return settings;
}

RenderSettings RenderSettings::sunny() { return RenderSettings{}; }

RenderSettings RenderSettings::cloudy() {
  RenderSettings s;
  s.sunColor = {0.34f, 0.34f, 0.35f};
  s.ambientColor = {0.62f, 0.64f, 0.67f};
  // The same colour for both lets the renderer stop drawing where the fog ends (Renderer's
  // visibleDistance).
  s.fogColor = s.skyHorizonColor = {0.72f, 0.75f, 0.78f};
  s.skyTopColor = {0.55f, 0.60f, 0.66f};
  s.fogStart = 90.0f;
  s.fogEnd = 380.0f;
  return s;
}

RenderSettings RenderSettings::rainy() {
  RenderSettings s;
  s.sunColor = {0.24f, 0.25f, 0.28f};
  s.ambientColor = {0.54f, 0.56f, 0.60f};
  s.fogColor = s.skyHorizonColor = {0.55f, 0.58f, 0.62f};
  s.skyTopColor = {0.38f, 0.42f, 0.48f};
  s.fogStart = 40.0f;
  s.fogEnd = 260.0f;
  return s;
}

RenderSettings RenderSettings::night() {
  RenderSettings s;
  s.sunDirection = glm::normalize(glm::vec3(0.3f, -1.0f, -0.4f));  // the moon
  s.sunColor = {0.14f, 0.17f, 0.26f};
  s.ambientColor = {0.13f, 0.15f, 0.24f};
  s.fogColor = s.skyHorizonColor = {0.10f, 0.12f, 0.22f};
  s.skyTopColor = {0.02f, 0.03f, 0.09f};
  s.fogStart = 60.0f;
  s.fogEnd = 320.0f;
  // Above zero, this also brings in the renderers marked onlyWhileGlowing.
  s.emissionStrength = 1.0f;
  return s;
}

void RenderSettings::describe(Fields& f) {
  f.field("sunDirection", sunDirection);
  f.field("sunColor", sunColor);
  f.field("ambientColor", ambientColor);
  f.field("fogMode", fogMode);
  f.field("fogColor", fogColor);
  f.field("fogDensity", fogDensity);
  f.field("fogStart", fogStart);
  f.field("fogEnd", fogEnd);
  f.field("skyTopColor", skyTopColor);
  f.field("skyHorizonColor", skyHorizonColor);
  f.field("emissionStrength", emissionStrength);
}

}  // namespace cb
