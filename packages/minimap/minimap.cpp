/*
 * Keeps a top-down camera over a moving target and shows its square picture in the view. Each late
 * update follows the target, fits the texture to the view's size on screen, hands it to the view
 * and switches the camera with the view's visibility. awake starts with a texture of textureSize,
 * which later serves as the upper limit.
 */
#include "packages/minimap/minimap.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/render_texture.hpp"
#include "engine/ui/raw_image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "packages/minimap/map_camera.hpp"
#include "packages/minimap/map_framing.hpp"
#include "packages/minimap/map_image.hpp"
#include "packages/minimap/map_layer.hpp"

namespace cb {

// A null view, or a graphic of another type, fails both casts and is left alone.
void showMapTexture(ui::Graphic* view, const ImagePtr& texture) {
  if (auto* raw = dynamic_cast<ui::RawImage*>(view)) raw->texture = texture;
  else if (auto* map = dynamic_cast<MapImage*>(view)) map->texture = texture;
}

void Minimap::describe(Fields& f) {
  f.field("target", target);
  f.field("height", height);
  f.field("viewSize", viewSize);
  f.field("rotateWithTarget", rotateWithTarget);
  f.field("textureSize", textureSize);
  f.field("background", background);
  f.field("view", view);
  f.field("marker", marker);
}

Camera* Minimap::camera() const { return object().get<Camera>(); }

void Minimap::awake() {
  Camera* cam = camera();
  if (!cam) cam = object().add<Camera>();
  // A copy gets a picture of its own.
  int size = std::clamp(textureSize, 16, 4096);
  texture_ = makeRenderTexture(size, size);
  setUpMapCamera(*cam, background);
  cam->targetTexture = texture_;
  // The scenery comes from the plan under it.
  cam->cullingMask = liveMapMask(cam->cullingMask);
  // Drawn before the window's cameras, so the HUD shows this frame's picture.
  cam->depth = -10;
  showMapTexture(view.get(), texture_);
  // Poses the camera at once, without waiting for the first late update.
  follow();
}

void Minimap::follow() {
  Camera* cam = camera();
  SceneObject* t = target.get();
  if (!t) {
    // Warns once, not every frame; the camera keeps its last pose while there is no target.
    if (!reportedNoTarget_) {
      logWarning("Minimap on " + object().path() + ": no target to follow");
      reportedNoTarget_ = true;
    }
    return;
  }
  glm::vec3 forward = t->forward();
  // A target facing straight up or down has no heading, so the last one is kept; headingDegrees
  // would return 0 and swing the map north.
  if (std::hypot(forward.x, forward.z) > 1e-4f) heading_ = headingDegrees(forward);
  glm::vec3 headingDir(std::sin(glm::radians(heading_)), 0, std::cos(glm::radians(heading_)));
  MapPose pose = topDownPose(t->position(), headingDir, height, rotateWithTarget);
  object().setPositionAndRotation(pose.position, pose.rotation);
  if (cam) {
    cam->orthographicSize = viewSize;
    // Everything from the roofs down to well below the road.
    cam->farClipPlane = height + 200;
  }
  // Heading-up, the picture itself turns and the marker stays upright. North-up, the marker turns
  // instead, negated because headings count clockwise.
  if (ui::RectTransform* m = marker.get()) m->rotation = rotateWithTarget ? 0.0f : -heading_;
}

int Minimap::pictureSizeFor(float viewPixels, int maxSize) {
  // In steps of 64 pixels, so a view that grows a little keeps its picture.
  int wanted = (static_cast<int>(std::ceil(std::max(viewPixels, 1.0f))) + 63) / 64 * 64;
  // A 200 pixel view rounds up to 256, and so does one of 250, so both share a picture size.
  return std::clamp(wanted, 64, std::clamp(maxSize, 16, 4096));
}

void Minimap::fitPicture() {
  ui::Graphic* v = view.get();
  // A hidden view keeps the texture it has.
  if (!v || !v->object().activeInHierarchy()) return;
  auto* rt = v->object().get<ui::RectTransform>();
  if (!rt) return;
  ui::Rect r = rt->screenRect();
  int size = pictureSizeFor(std::max(r.size.x, r.size.y), textureSize);
  if (texture_ && texture_->width == size) return;
  texture_ = makeRenderTexture(size, size);
  // Only the camera is given the new texture here; lateUpdate passes it to the view straight
  // after, so that order matters.
  if (Camera* cam = camera()) cam->targetTexture = texture_;
}

void Minimap::lateUpdate() {
  follow();
  fitPicture();
  ui::Graphic* v = view.get();
  showMapTexture(v, texture_);
  if (Camera* cam = camera()) {
    // Without a view the camera stays on and its texture is still drawn.
    bool shown = !v || v->object().activeInHierarchy();
    if (cam->enabled() != shown) cam->setEnabled(shown);
  }
}

}  // namespace cb
