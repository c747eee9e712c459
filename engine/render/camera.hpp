#pragma once
// A view of the scene: perspective or orthographic, drawn into a part of the window (or into a
// render texture such as the minimap), in depth order. Looks along its object's forward (+z)
// with its up (+y).

#include <glm/glm.hpp>

#include "engine/core/behaviour.hpp"
#include "engine/render/image.hpp"
#include "engine/render/render_registry.hpp"

namespace cb {

enum class CameraClear { Sky, SolidColor, DepthOnly, Nothing };

struct ScreenRay {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0, 0, 1};
};

class Camera : public Behaviour {
 public:
  bool orthographic = false;
  float fieldOfView = 60.0f;      // vertical, degrees
  float orthographicSize = 5.0f;  // half the view's height, metres
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  // x, y from the bottom left, width, height; fractions of the window (or target texture).
  glm::vec4 rect{0, 0, 1, 1};
  float depth = 0;  // lower draws first; equal depths draw in the order they were made
  CameraClear clearFlags = CameraClear::Sky;
  glm::vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
  // Made with makeRenderTexture; null draws into the window.
  ImagePtr targetTexture;
  // Bit n set: objects on layer n are drawn.
  int cullingMask = -1;
  // The scene's fog in this camera's picture; a map looking straight down from high up leaves it
  // out.
  bool fog = true;

  // The enabled camera tagged "MainCamera" with the lowest depth; null when there is none.
  static Camera* main();

  bool seesLayer(int layer) const {
    return layer >= 0 && layer < 32 && ((cullingMask >> layer) & 1);
  }
  // Pixel size of what it draws into: its target texture, or the given screen.
  glm::ivec2 targetSize(glm::ivec2 screen) const;
  // x, y, width, height in pixels of the target, from the bottom left.
  glm::ivec4 pixelRect(glm::ivec2 targetSize) const;
  float aspect(glm::ivec2 targetSize) const;

  glm::mat4 viewMatrix() const;
  glm::mat4 projectionMatrix(float aspect) const;

  // Window pixels (origin top left, y down, like touches) of a world point; z is its distance
  // in front of the camera in metres (negative: behind).
  glm::vec3 worldToScreenPoint(const glm::vec3& world, glm::ivec2 screen) const;
  // The ray from the camera through a point in window pixels (origin top left).
  ScreenRay screenPointToRay(glm::vec2 screenPoint, glm::ivec2 screen) const;

  void describe(Fields& f) override;
  void onEnable() override { RenderRegistry::get().cameras.add(this); }
  void onDisable() override { RenderRegistry::get().cameras.remove(this); }
  // Never left listed, even if destroyed without being disabled first.
  ~Camera() override { RenderRegistry::get().cameras.remove(this); }

 private:
  template <class>
  friend class RegistryList;
  RegistrySlot registrySlot_;
};

}  // namespace cb
