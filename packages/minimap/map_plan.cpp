#include "packages/minimap/map_plan.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/mesh_shapes.hpp"
#include "engine/render/render_texture.hpp"
#include "packages/minimap/map_camera.hpp"
#include "packages/minimap/map_framing.hpp"
#include "packages/minimap/map_layer.hpp"

namespace cb {

void MapPlan::describe(Fields& f) {
  f.field("boundsMin", boundsMin);
  f.field("boundsMax", boundsMax);
  f.field("margin", margin);
  f.field("height", height);
  f.field("textureSize", textureSize);
  f.field("tileSize", tileSize);
  f.field("background", background);
  f.field("groundHeight", groundHeight);
}

void MapPlan::operations(Operations& ops) { ops.add("redraw", &MapPlan::redraw); }

Camera* MapPlan::camera() const {
  SceneObject* o = cameraObject_.get();
  return o ? o->get<Camera>() : nullptr;
}

void MapPlan::awake() {
  // A copy makes a plan of its own.
  texture_.reset();
  cameraObject_ = nullptr;
  framesDrawn_ = 0;
  tile_ = -1;
  waitFrames_ = 0;
}

// Made at start, so that fields set after the plan was added count.
void MapPlan::start() {
  build();
  redraw();
  // Not in the scene's first frame: that one makes every shader the scene draws with, and the
  // plan's first tile on top of it was the drawn game's biggest frame.
  waitFrames_ = 1;
}

void MapPlan::build() {
  glm::vec2 lo = glm::min(boundsMin, boundsMax), hi = glm::max(boundsMin, boundsMax);
  glm::vec2 span = hi - lo + glm::vec2(2 * std::max(margin, 0.0f));
  span = glm::max(span, glm::vec2(1));
  const float aspect = span.x / span.y;
  const glm::ivec2 picture = mapPictureSize(textureSize, aspect);
  texture_ = makeRenderTexture(picture.x, picture.y);
  picture_ = picture;

  // The picture's shape in pixels may differ a hair from the ground's: the plan covers what the
  // camera frames at the texture's own aspect.
  const float pictureAspect = static_cast<float>(picture.x) / static_cast<float>(picture.y);
  MapFit fit = fitMapBounds(lo, hi, pictureAspect, margin);
  const glm::vec2 half(fit.orthographicSize * pictureAspect, fit.orthographicSize);
  const glm::vec2 centre(fit.centre.x, fit.centre.z);
  coveredMin_ = centre - half;
  coveredMax_ = centre + half;

  // The ground the map cameras see in the scenery's place, placed before the camera under it.
  object().setPositionAndRotation({centre.x, groundHeight, centre.y}, glm::quat(1, 0, 0, 0));
  object().layer = kMapOnlyLayer;
  auto& cam = object().scene().create("PlanCamera", &object());
  cameraObject_ = &cam;
  MapPose pose = topDownPose(fit.centre, {0, 0, 1}, height, false);
  cam.setPositionAndRotation(pose.position, pose.rotation);
  centre_ = pose.position;
  orthographicSize_ = fit.orthographicSize;
  auto* c = cam.add<Camera>();
  setUpMapCamera(*c, background);
  c->orthographicSize = fit.orthographicSize;
  c->farClipPlane = height + 200;
  c->targetTexture = texture_;
  // Before the map cameras that show it.
  c->depth = -20;

  auto material = makeMaterial({1, 1, 1, 1}, "MapPlan");
  material->texture = texture_;
  material->unlit = true;
  if (MeshRenderer* r = object().get<MeshRenderer>()) {
    r->mesh = share(makePlane(half * 2.0f));
    r->setMaterial(material);
  } else {
    object().add<MeshRenderer>(share(makePlane(half * 2.0f)), material);
  }
}

void MapPlan::onEnable() {
  if (cameraObject_) redraw();
}

void MapPlan::redraw() {
  const int side = std::max(tileSize, 16);
  tiles_ = (picture_ + glm::ivec2(side - 1)) / side;
  tile_ = 0;
  if (Camera* c = camera(); c && !c->enabled()) c->setEnabled(true);
}

void MapPlan::aimAt(int tile) {
  Camera* c = camera();
  // Tile pixels, x from the left and y from the bottom as camera rectangles count them.
  const glm::ivec2 side = (picture_ + tiles_ - glm::ivec2(1)) / tiles_;
  const glm::ivec2 lo = glm::ivec2(tile % tiles_.x, tile / tiles_.x) * side;
  const glm::ivec2 hi = glm::min(lo + side, picture_);
  const glm::vec2 size(picture_);
  // The camera is the plan's own: each tile sets all of its view, what it sees included.
  c->cullingMask = 1 << kSceneryLayer;
  c->rect = {glm::vec2(lo) / size, glm::vec2(hi - lo) / size};
  // The whole view is orthographicSize * 2 metres over picture_.y pixels; the tile's view is its
  // share of that, centred on the tile's middle.
  const float metresPerPixel = 2 * orthographicSize_ / size.y;
  c->orthographicSize = orthographicSize_ * static_cast<float>(hi.y - lo.y) / size.y;
  const glm::vec2 offset = (glm::vec2(lo + hi) * 0.5f - size * 0.5f) * metresPerPixel;
  SceneObject& o = c->object();
  const glm::quat q = o.rotation();
  o.setPosition(centre_ + q * glm::vec3(offset.x, offset.y, 0));
}

void MapPlan::lateUpdate() {
  // The late hook runs before the frame is drawn: the camera stays on through the frames of the
  // tiles and goes off in the frame after the last.
  Camera* c = camera();
  if (!c) return;
  const int count = tiles_.x * tiles_.y;
  if (waitFrames_ > 0) {
    --waitFrames_;
    if (c->enabled()) c->setEnabled(false);
    return;
  }
  if (tile_ >= 0 && tile_ < count) {
    if (!c->enabled()) c->setEnabled(true);
    aimAt(tile_++);
    ++framesDrawn_;
    return;
  }
  if (tile_ >= 0 && texture_) dropRenderTextureDepth(*texture_);  // nothing draws on it now
  tile_ = -1;
  if (c->enabled()) c->setEnabled(false);
}

}  // namespace cb
