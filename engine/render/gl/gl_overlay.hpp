#pragma once
// Draws 2D draw lists over the frame: window pixels, origin top left, alpha blended (calls marked
// opaque not blended), clipped by scissor, font atlases through their alpha. Calls without an image take a program of their own
// that fetches no texel: the same colour (the white texel multiplies by one) for less work a pixel.

#include "engine/render/gl/gl_api.hpp"

#include <vector>

#include "engine/render/draw_list_2d.hpp"
#include "engine/render/gl/gl_texture_cache.hpp"

namespace cb::gl {

class GlOverlay {
 public:
  // Needs the overlay program (kOverlayVertex / kOverlayFragment), owned by the caller.
  explicit GlOverlay(GLuint program);
  ~GlOverlay();
  GlOverlay(const GlOverlay&) = delete;
  GlOverlay& operator=(const GlOverlay&) = delete;

  // Draws into the bound framebuffer of `screen` pixels; counts its draw calls.
  void draw(const std::vector<const DrawList2D*>& lists, glm::ivec2 screen,
            GlTextureCache& textures, std::int64_t frame, bool skipDraws, int& drawCalls,
            int& uploads);

 private:
  GLuint program_;
  GLint screenLoc_, alphaOnlyLoc_, textureLoc_;
  GLuint plainProgram_ = 0;  // 0 when it would not build: the textured program draws those too
  GLint plainScreenLoc_ = -1;
  GLuint vao_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0;
};

}  // namespace cb::gl
