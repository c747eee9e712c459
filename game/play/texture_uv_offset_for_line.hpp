#pragma once
// Scrolls the texture of a line so the drawn route seems to flow: each frame the offset moves by
// scrollOfset × speed × frame time and is written to the line's own material. A line's texture
// runs along it in v, so a scroll along the route is a y velocity. The offset grows without
// bound; the texture repeats.

#include <glm/glm.hpp>

#include "engine/core/behaviour.hpp"
#include "engine/render/line_renderer.hpp"

namespace game {

class TextureUVOffsetForLine : public cb::Behaviour {
 public:
  glm::vec2 scrollOfset{0, 0};  // texture units per second, before speed
  glm::vec2 offset{0, 0};
  float speed = 1;
  cb::Ref<cb::LineRenderer> rend;  // taken from its own object at start

  // Reverses the horizontal scroll.
  void ChangeValueOffsetTime() { scrollOfset.x = -scrollOfset.x; }

  void start() override;
  void update() override;
  void describe(cb::Fields& f) override;
  void operations(cb::Operations& ops) override;
};

}  // namespace game
