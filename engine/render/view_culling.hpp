#pragma once
// What a camera's picture cannot show, decided before anything is drawn:
//   - a window camera whose whole rectangle a later camera clears (colour and depth) is not seen
//     at all, so it is not drawn;
//   - a thing that covers less than a couple of pixels in a camera's picture is not made out by
//     anyone, so it is not drawn there (a rider on the minimap, a lamp head far down the street).
//     Its size is what the camera sees of its box: the box's extent across the view's right and
//     up axes, at the box's nearest point for a perspective view.

#include <glm/glm.hpp>
#include <vector>

#include "engine/render/bounds.hpp"

namespace cb {

class Camera;

// Things whose larger projected half-extent is under this many pixels are not drawn.
inline constexpr float kSmallestHalfExtentPixels = 1.0f;

// Whether `later`, drawn after `earlier` into the same target of `size` pixels, clears all of
// `earlier`'s rectangle: nothing `earlier` draws would show.
bool hidesCamera(const Camera& later, const Camera& earlier, glm::ivec2 size);

// For each camera in drawing order: whether a later window camera hides it. Cameras drawing into
// textures are never hidden (they draw into pictures of their own).
std::vector<bool> hiddenCameras(const std::vector<Camera*>& order, glm::ivec2 screen);

// How many pixels one metre covers in a camera's view, at a distance (perspective views).
struct ViewScale {
  glm::vec3 eye{0.0f};
  glm::vec3 right{1, 0, 0}, up{0, 1, 0};
  float pixelsPerMetre = 1;  // orthographic: everywhere; perspective: at one metre away
  bool perspective = true;
  float nearPlane = 0.3f;

  // For `cam` drawing into a viewport `viewportHeight` pixels tall.
  static ViewScale of(const Camera& cam, int viewportHeight);
  // The larger half-extent in pixels of `box` in this view.
  float halfExtentPixels(const Bounds& box) const;
  bool tooSmall(const Bounds& box) const {
    return halfExtentPixels(box) < kSmallestHalfExtentPixels;
  }
};

}  // namespace cb
