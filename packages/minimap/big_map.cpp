/*
 * Frames a fixed ground rectangle with a top-down camera and pins marks over its picture. The work
 * is in refresh, which runs on enabling, after fitTo and in each late update: it settles the
 * texture's shape, poses the camera, then places pins and marker from that same pose and aspect.
 * awake only prepares the camera and drops the texture, so the first refresh has to make one.
 */
#include "packages/minimap/big_map.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/render_texture.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "packages/minimap/map_camera.hpp"
#include "packages/minimap/map_framing.hpp"
#include "packages/minimap/map_layer.hpp"
#include "packages/minimap/minimap.hpp"

namespace cb {

namespace {
// The picture is made again when the view's shape differs from it by more than this.
constexpr float kAspectSlack = 0.01f;
constexpr float kDefaultAspect = 16.0f / 9.0f;
}  // namespace

void BigMap::describe(Fields& f) {
  f.field("boundsMin", boundsMin);
  f.field("boundsMax", boundsMax);
  f.field("margin", margin);
  f.field("height", height);
  f.field("textureSize", textureSize);
  f.field("background", background);
  f.field("target", target);
  f.field("view", view);
  f.field("marker", marker);
}

void BigMap::operations(Operations& ops) {
  ops.add("show", &BigMap::show);
  ops.add("hide", &BigMap::hide);
}

void BigMap::show() { object().setActive(true); }
void BigMap::hide() { object().setActive(false); }

Camera* BigMap::camera() const { return object().get<Camera>(); }

float BigMap::aspect() const {
  return texture_ && texture_->height > 0
             ? static_cast<float>(texture_->width) / static_cast<float>(texture_->height)
             : kDefaultAspect;
}

// Camera and view change over together, or the view would go on showing a picture no longer drawn.
// 1024 pixels at 16:9 give 1024 x 576.
void BigMap::makeTexture(float a) {
  glm::ivec2 size = mapPictureSize(textureSize, a);
  texture_ = makeRenderTexture(size.x, size.y);
  if (Camera* cam = camera()) cam->targetTexture = texture_;
  showMapTexture(view.get(), texture_);
}

void BigMap::awake() {
  Camera* cam = camera();
  if (!cam) cam = object().add<Camera>();
  setUpMapCamera(*cam, background);
  // The scenery comes from the plan under it.
  cam->cullingMask = liveMapMask(cam->cullingMask);
  // Above the plan camera's -20, so a plan tile is drawn before this picture shows it.
  cam->depth = -10;
  // A copy gets a picture of its own, made by the first refresh.
  texture_.reset();
}

void BigMap::onEnable() { refresh(); }

void BigMap::fitTo(glm::vec2 min, glm::vec2 max) {
  boundsMin = min;
  boundsMax = max;
  refresh();
}

void BigMap::refresh() {
  ui::Graphic* v = view.get();
  // Until the view is laid out with a positive size, the present aspect stands, so no new texture
  // is made for it.
  float wanted = texture_ ? aspect() : kDefaultAspect;
  if (ui::RectTransform* rt = v ? v->rectTransform() : nullptr; rt && rt->laidOut()) {
    glm::vec2 size = rt->size();
    if (size.x > 0 && size.y > 0) wanted = size.x / size.y;
  }
  // The slack is a share of the wanted aspect: at 16:9 a difference of up to about 0.018 keeps the
  // texture.
  if (!texture_ || std::abs(wanted - aspect()) > kAspectSlack * wanted) makeTexture(wanted);
  showMapTexture(v, texture_);

  MapFit fit = fitMapBounds(boundsMin, boundsMax, aspect(), margin);
  MapPose pose = topDownPose(fit.centre, {0, 0, 1}, height, false);
  object().setPositionAndRotation(pose.position, pose.rotation);
  if (Camera* cam = camera()) {
    cam->orthographicSize = fit.orthographicSize;
    cam->farClipPlane = height + 200;
  }

  auto pin = [&](const SceneObject& o, ui::RectTransform& m) {
    // Both anchors sit on one point with no offset, so the mark holds its place at any view size.
    // With the default bounds and margin at 16:9 the half height is 310, and an object at z = 155
    // lands at 0.5 + 155 / 620 = 0.75 up the picture.
    m.anchorMin = m.anchorMax = mapPoint(o.position(), pose, fit.orthographicSize, aspect());
    m.anchoredPosition = glm::vec2(0);
  };
  for (const MapPin& p : pins)
    if (p.at && p.mark) pin(*p.at, *p.mark);

  SceneObject* t = target.get();
  ui::RectTransform* m = marker.get();
  // Pins are already placed here, so they work without a target or marker.
  if (!t || !m) return;
  pin(*t, *m);
  m->rotation = -headingDegrees(t->forward());
}

void BigMap::lateUpdate() { refresh(); }

}  // namespace cb
