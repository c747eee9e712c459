/*
 * Streams each draw list through one shared vertex and index buffer pair and issues its commands
 * in list order, switching between a textured program and a plain one. The constructor records the
 * attribute layout and the index buffer in a vertex array, so draw only binds that and refills the
 * buffers. draw sets the state it relies on at its start, then tracks program and blending in
 * locals to skip needless GL calls. Depth testing, depth writes and culling are still off when it
 * returns.
 */
#include "engine/render/gl/gl_overlay.hpp"

#include <cstddef>
#include <string>

#include "engine/render/gl/gl_program.hpp"
#include "engine/render/gl/gl_shaders.hpp"

namespace cb::gl {

namespace {
// Reads what kOverlayVertex writes, so both programs share one vertex shader and one vertex array.
const char* const kPlainFragment = R"(
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
  fragColor = vColor;
}
)";
}  // namespace

GlOverlay::GlOverlay(GLuint program) : program_(program) {
  screenLoc_ = glGetUniformLocation(program_, "uScreen");
  alphaOnlyLoc_ = glGetUniformLocation(program_, "uAlphaOnly");
  textureLoc_ = glGetUniformLocation(program_, "uTexture");
  std::string error;
  plainProgram_ = buildProgram(kOverlayVertex, kPlainFragment, &error);
  if (plainProgram_) plainScreenLoc_ = glGetUniformLocation(plainProgram_, "uScreen");
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vertexBuffer_);
  glGenBuffers(1, &indexBuffer_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  // The element buffer binding is stored in the bound vertex array, so draw can fill it without
  // binding it again.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  const auto stride = static_cast<GLsizei>(sizeof(Vertex2D));
  auto at = [](std::size_t o) { return reinterpret_cast<const void*>(o); };
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex2D, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex2D, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex2D, color)));
  glBindVertexArray(0);
}

// Needs the context current; program_ is left to the caller that owns it.
GlOverlay::~GlOverlay() {
  if (plainProgram_) glDeleteProgram(plainProgram_);
  glDeleteVertexArrays(1, &vao_);
  glDeleteBuffers(1, &vertexBuffer_);
  glDeleteBuffers(1, &indexBuffer_);
}

void GlOverlay::draw(const std::vector<const DrawList2D*>& lists, glm::ivec2 screen,
                     GlTextureCache& textures, std::int64_t frame, bool skipDraws, int& drawCalls,
                     int& uploads) {
  glViewport(0, 0, screen.x, screen.y);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Colour blends by alpha; the frame's own alpha stays opaque for screenshots.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
  const float sx = static_cast<float>(screen.x), sy = static_cast<float>(screen.y);
  // Uniform values belong to a program, so each one gets the screen size once, before the loop
  // starts switching.
  if (plainProgram_) {
    glUseProgram(plainProgram_);
    glUniform2f(plainScreenLoc_, sx, sy);
  }
  glUseProgram(program_);
  glUniform2f(screenLoc_, sx, sy);
  glUniform1i(textureLoc_, 0);
  // These two mirror the GL state just set; a change to either state inside the loop must go
  // through them.
  GLuint current = program_;
  bool blending = true;
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  for (const DrawList2D* list : lists) {
    if (!list || list->commands.empty() || list->vertices.empty()) continue;
    // Unlike the element buffer, this binding is not part of the vertex array, so it is made here.
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->vertices.size() * sizeof(Vertex2D)),
                 list->vertices.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(list->indices.size() * sizeof(std::uint32_t)),
                 list->indices.data(), GL_STREAM_DRAW);
    for (const DrawCommand2D& c : list->commands) {
      if (c.indexCount == 0 ||
          static_cast<std::size_t>(c.firstIndex) + c.indexCount > list->indices.size())
        continue;
      // A negative clip width means unclipped; a zero width or a height of zero or less leaves
      // nothing to draw.
      if (c.clip.z >= 0) {
        if (c.clip.z == 0 || c.clip.w <= 0) continue;
        glEnable(GL_SCISSOR_TEST);
        // Scissor boxes count from the bottom: on a 600 high screen, a clip at y 10 of height 50
        // starts at 600 - 60 = 540.
        glScissor(c.clip.x, screen.y - (c.clip.y + c.clip.w), c.clip.z, c.clip.w);
      } else {
        glDisable(GL_SCISSOR_TEST);
      }
      // Opaque calls overwrite what lies under them: blending off gives the same colour (and alpha
      // 1, which the frame holds already), in the same order, for less work a pixel.
      if (c.opaque == blending) {
        blending = !c.opaque;
        if (blending) glEnable(GL_BLEND);
        else glDisable(GL_BLEND);
      }
      // alphaOnly needs no check without an image: white has alpha 1, so both ways give the vertex
      // colour.
      const GLuint wanted = !c.image && plainProgram_ ? plainProgram_ : program_;
      if (wanted != current) glUseProgram(current = wanted);
      if (wanted == program_) {
        // This may upload and so bind another texture, hence the binding comes after it.
        BoundTexture t = textures.overlay(c.image, frame, uploads);
        glBindTexture(GL_TEXTURE_2D, t.texture);
        glBindSampler(0, t.sampler);
        glUniform1f(alphaOnlyLoc_, c.alphaOnly ? 1.0f : 0.0f);
      }
      // Counted even when skipDraws holds the GL call back.
      ++drawCalls;
      if (!skipDraws)
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(static_cast<std::size_t>(c.firstIndex) *
                                                     sizeof(std::uint32_t)));
    }
  }
  // A scissor left on would also cut later clears and passes.
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_BLEND);
  glBindVertexArray(0);
}

}  // namespace cb::gl
