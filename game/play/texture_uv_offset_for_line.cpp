/*
 * Gives the line its own copy of its material at start, then adds to a running offset every frame
 * and writes it to that copy.
 */
#include "game/play/texture_uv_offset_for_line.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/scene_object.hpp"

namespace game {

void TextureUVOffsetForLine::start() {
  // A renderer on this object replaces the one in rend; without one, rend keeps what it was given.
  if (auto* own = object().get<cb::LineRenderer>()) rend = own;
  // Materials are shared; the scroll belongs to this line alone.
  if (cb::LineRenderer* line = rend.get(); line && line->material)
    line->material = std::make_shared<cb::Material>(*line->material);
}

void TextureUVOffsetForLine::update() {
  // With scrollOfset.y at 0.5 and speed 2 the texture moves 1 unit a second, whatever the frame
  // rate.
  offset += scrollOfset * speed * static_cast<float>(engine().time().deltaTime);
  if (cb::LineRenderer* line = rend.get(); line && line->material)
    line->material->textureOffset = offset;
}

void TextureUVOffsetForLine::describe(cb::Fields& f) {
  f.field("scrollOfset", scrollOfset);
  f.field("offset", offset);
  f.field("speed", speed);
  f.field("rend", rend);
}

void TextureUVOffsetForLine::operations(cb::Operations& ops) {
  ops.add("ChangeValueOffsetTime", &TextureUVOffsetForLine::ChangeValueOffsetTime);
}

}  // namespace game
