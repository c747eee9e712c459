#pragma once
// The maps' plan: a north-up picture of the scenery (everything on kSceneryLayer, see
// map_layer.hpp) over the ground rectangle boundsMin..boundsMax (x, z) with `margin` metres
// round it, drawn once into a render texture by a top-down camera, and laid out flat under the
// scene as a textured ground the map cameras see in its place (on the map-only layer, so the
// driving camera never does). The minimap and the big map then draw only what moves or changes
// (the bus, traffic, the route line, beacons, stops a task switches on) over the plan, instead of
// the whole city a second time every frame.
//
// The plan is drawn when it starts (from the frame after the scene's first), again whenever it is
// switched on, and after redraw(); where nothing draws (headless runs) the texture is only a
// name and no picture is ever made. textureSize is the picture's longer side in pixels.
//
// A big picture is drawn in tiles of at most tileSize pixels a side, one tile a frame, each tile
// by the plan camera narrowed to its part of the picture: a frame then binds and bins only the
// scenery under one tile, instead of the whole city at once (the rasteriser holds the binning of
// a whole frame until it is drawn, and a city drawn in one frame is its biggest frame by far).
// The tiles' pixels are those of the picture drawn whole: each tile's view is the whole view's
// cut to the tile's pixels.

#include <glm/glm.hpp>

#include "engine/core/behaviour.hpp"
#include "engine/render/image.hpp"

namespace cb {

class Camera;

class MapPlan : public Behaviour {
 public:
  glm::vec2 boundsMin{-300, -300};
  glm::vec2 boundsMax{300, 300};
  float margin = 0;
  float height = 400;  // of the plan camera over the ground, above the tallest roof
  int textureSize = 1024;
  // A 1024 picture in sixteen frames, each binning about a sixteenth of the city: no heavier than
  // a driven frame, where a quarter of the city at once was the load's biggest heap.
  int tileSize = 256;
  glm::vec4 background{0.33f, 0.55f, 0.33f, 1};
  // Where the plan lies: under every road and roof, so whatever the map cameras draw live lies
  // over it.
  float groundHeight = -0.5f;

  void describe(Fields& f) override;
  void operations(Operations& ops) override;
  void awake() override;
  void start() override;
  void onEnable() override;
  void lateUpdate() override;

  // Draws the plan again in the coming frame (the scenery changed).
  void redraw();

  Camera* camera() const;
  const ImagePtr& texture() const { return texture_; }
  // Frames the plan camera was on for, so far: one a tile, each time the plan is drawn.
  int framesDrawn() const { return framesDrawn_; }
  // Tiles (columns, rows) the picture is drawn in.
  glm::ivec2 tiles() const { return tiles_; }
  // The ground rectangle the picture covers (bounds and margin, widened to its shape).
  glm::vec2 coveredMin() const { return coveredMin_; }
  glm::vec2 coveredMax() const { return coveredMax_; }

 private:
  void build();
  // Narrows the plan camera to one tile of the picture.
  void aimAt(int tile);

  ImagePtr texture_;
  Ref<SceneObject> cameraObject_;
  glm::vec2 coveredMin_{0}, coveredMax_{0};
  glm::ivec2 picture_{1}, tiles_{1};
  glm::vec3 centre_{0};
  float orthographicSize_ = 1;
  int framesDrawn_ = 0;
  int tile_ = -1;  // the tile the coming frame draws; -1: none
  int waitFrames_ = 0;  // frames to pass before the next tile
};

}  // namespace cb
