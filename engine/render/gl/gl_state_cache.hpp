#pragma once
// What the scene passes last told GL, so a draw needing the same state or uniform value is not
// told again: every call costs the driver its checks, and a software one re-validates the state
// it touches before the next draw.
//
// Bindings and capabilities are context-wide, and the overlay, the sky and the caches' uploads
// change them too, so they are forgotten at the start of each pass and wherever an upload ran.
// Uniform values belong to their program, and only the renderer sets the scene programs', so
// they are kept from frame to frame.

#include "engine/render/gl/gl_api.hpp"

#include <array>
#include <cstddef>
#include <cstring>

namespace cb::gl {

class GlStateCache {
 public:
  void forget() { *this = GlStateCache{}; }
  void forgetVertexArray() { vertexArray_ = kUnknown; }
  void forgetTexture() { texture_ = kUnknown; }

  void bindVertexArray(GLuint vao) {
    if (vao == vertexArray_) return;
    glBindVertexArray(vao);
    vertexArray_ = vao;
  }
  // On texture unit 0, which is the active one during the scene passes.
  void bindTexture(GLuint texture, GLuint sampler) {
    if (texture != texture_) {
      glBindTexture(GL_TEXTURE_2D, texture);
      texture_ = texture;
    }
    if (sampler != sampler_) {
      glBindSampler(0, sampler);
      sampler_ = sampler;
    }
  }
  void cullFace(bool on) { capability(GL_CULL_FACE, cullFace_, on); }
  void polygonOffsetFill(bool on) { capability(GL_POLYGON_OFFSET_FILL, polygonOffset_, on); }

 private:
  static constexpr GLuint kUnknown = ~0u;
  static void capability(GLenum cap, int& known, bool on) {
    if (known == static_cast<int>(on)) return;
    if (on) glEnable(cap);
    else glDisable(cap);
    known = on;
  }
  GLuint vertexArray_ = kUnknown, texture_ = kUnknown, sampler_ = kUnknown;
  int cullFace_ = -1, polygonOffset_ = -1;  // -1: unknown
};

// The values one program's uniforms last got, by slot (the caller's numbering, up to `Slots`
// uniforms of at most 32 floats each).
template <std::size_t Slots>
class UniformValues {
 public:
  // Whether `count` floats at `v` are news for the uniform at `location` (and remembers them);
  // false where the program has no such uniform (location -1), so nothing is sent there.
  bool changed(std::size_t slot, GLint location, const float* v, std::size_t count) {
    if (location < 0) return false;
    Slot& s = slots_[slot];
    const std::size_t bytes = count * sizeof(float);
    if (s.known && std::memcmp(s.values.data(), v, bytes) == 0) return false;
    std::memcpy(s.values.data(), v, bytes);
    s.known = true;
    return true;
  }

 private:
  struct Slot {
    std::array<float, 32> values{};
    bool known = false;
  };
  std::array<Slot, Slots> slots_{};
};

}  // namespace cb::gl
