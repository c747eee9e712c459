#pragma once
// The big map: on the big-map camera's object, a north-up orthographic camera high over the city
// that shows the ground rectangle boundsMin..boundsMax (x, z) whole, with `margin` metres around
// it, drawing into a render texture of the view's shape that `view` (a full-screen MapImage or
// RawImage) shows. The bus marker (a UI image, a child of the view) is anchored where the target
// is on the picture and turned with its heading. Like the minimap, it leaves the scenery layer
// to the maps' plan (map_plan.hpp) and draws only what lies over it.
//
// Showing the big map is switching this object on (show, hide, or setActive): an inactive camera
// draws nothing. It frames the city when switched on and follows the marker in the late per-frame
// hook, so it works while the game runs nearly stopped behind it.
//
// Pins are further marks (UI elements over the view) kept where their world object is on the
// picture; whoever adds them decides which of them show.

#include <glm/glm.hpp>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/render/image.hpp"

namespace cb::ui {
class Graphic;
class RectTransform;
}  // namespace cb::ui

namespace cb {

class Camera;

struct MapPin {
  Ref<SceneObject> at;
  Ref<ui::RectTransform> mark;
};

class BigMap : public Behaviour {
 public:
  glm::vec2 boundsMin{-300, -300};
  glm::vec2 boundsMax{300, 300};
  float margin = 10;
  float height = 400;
  int textureSize = 1024;  // pixels along the picture's longer side
  glm::vec4 background{0.33f, 0.55f, 0.33f, 1};
  Ref<SceneObject> target;
  Ref<ui::Graphic> view;
  Ref<ui::RectTransform> marker;
  std::vector<MapPin> pins;

  void describe(Fields& f) override;
  void operations(Operations& ops) override;
  void awake() override;
  void onEnable() override;
  void lateUpdate() override;

  void fitTo(glm::vec2 min, glm::vec2 max);
  void show();
  void hide();

  Camera* camera() const;
  const ImagePtr& texture() const { return texture_; }
  // Width over height of the picture.
  float aspect() const;
  // Frames the bounds and places the marker now.
  void refresh();

 private:
  void makeTexture(float aspect);

  ImagePtr texture_;
};

}  // namespace cb
