#pragma once
// How a surface looks: a colour, an optional texture with tiling and offset, lit or unlit,
// opaque or transparent. Materials are shared: recolouring one changes every renderer using it
// (a bus livery), and renderers sharing mesh and material draw together in one call.

#include <memory>
#include <string>

#include <glm/glm.hpp>

// fields.hpp alone leaves Behaviour incomplete for Ref<Behaviour> in event.hpp.
#include "engine/core/behaviour.hpp"
#include "engine/core/fields.hpp"
#include "engine/render/image.hpp"

namespace cb {

struct Material {
  std::string name;
  glm::vec4 color{1, 1, 1, 1};  // multiplies vertex colours and the texture
  ImagePtr texture;             // null: no texture
  glm::vec2 textureScale{1, 1};
  glm::vec2 textureOffset{0, 0};  // scrolled by code for moving stripes (the route line)
  bool unlit = false;             // colour as given, no sun, no shade
  bool transparent = false;       // alpha blended, drawn after opaque things, far to near
  bool doubleSided = false;

  void describe(Fields& f) {
    f.field("name", name);
    f.field("color", color);
    f.field("textureScale", textureScale);
    f.field("textureOffset", textureOffset);
    f.field("unlit", unlit);
    f.field("transparent", transparent);
    f.field("doubleSided", doubleSided);
  }
};

using MaterialPtr = std::shared_ptr<Material>;

inline MaterialPtr makeMaterial(const glm::vec4& color, std::string name = {}) {
  auto m = std::make_shared<Material>();
  m->color = color;
  m->name = std::move(name);
  return m;
}

}  // namespace cb
