#pragma once
// The minimap: on the minimap camera's object, it keeps that camera `height` above the target
// (the bus) looking straight down over `viewSize` metres (half the picture's height), turned with
// the bus (rotateWithTarget, the bus pointing up) or north-up, drawing into a square render
// texture that `view` (a MapImage or a RawImage in the HUD corner) shows, of as many pixels as
// the view covers on screen (textureSize at most). The bus marker, a UI
// image at the view's centre, points up when the map turns with the bus and turns with the bus's
// heading on a north-up map.
//
// The camera is the Camera on this object (one is added when missing) and draws every layer but
// the scenery, which it shows from the maps' plan (map_plan.hpp), so the route line shows on the
// minimap whatever its layer (see map_layer.hpp for map-only
// things). It follows in the late per-frame hook, after the bus moved, and draws only while the
// view is shown. A missing target is reported once.

#include <glm/glm.hpp>

#include "engine/core/behaviour.hpp"
#include "engine/render/image.hpp"

namespace cb::ui {
class Graphic;
class RectTransform;
}  // namespace cb::ui

namespace cb {

class Camera;

class Minimap : public Behaviour {
 public:
  Ref<SceneObject> target;
  float height = 150;
  float viewSize = 45;
  bool rotateWithTarget = true;
  int textureSize = 512;
  glm::vec4 background{0.33f, 0.55f, 0.33f, 1};
  Ref<ui::Graphic> view;
  Ref<ui::RectTransform> marker;

  void describe(Fields& f) override;
  void awake() override;
  void lateUpdate() override;

  Camera* camera() const;
  const ImagePtr& texture() const { return texture_; }
  // The target's heading as last followed, degrees clockwise from +z.
  float heading() const { return heading_; }
  // Moves the camera to the target now (set-up, and after the target jumps).
  void follow();
  // The side of the picture for a view `viewPixels` wide on screen: as many pixels as the view
  // shows (rounded up to 64), at most `maxSize`. More would be drawn and then thrown away.
  static int pictureSizeFor(float viewPixels, int maxSize);

 private:
  void fitPicture();
  ImagePtr texture_;
  float heading_ = 0;
  bool reportedNoTarget_ = false;
};

// Gives a map view (MapImage or RawImage) its picture; other graphics are left alone.
void showMapTexture(ui::Graphic* view, const ImagePtr& texture);

}  // namespace cb
