#pragma once
// Images on the GPU, uploaded when first used and again whenever their version moves on, and
// the render targets cameras draw into (an image with a render target id shows its colour
// buffer). Textures keep OpenGL's row order: the image's bottom row first.

#include "engine/render/gl/gl_api.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>

#include "engine/render/image.hpp"

namespace cb::gl {

struct RenderTargetGl {
  GLuint framebuffer = 0, color = 0, depth = 0;
  int width = 0, height = 0;
};

struct BoundTexture {
  GLuint texture = 0;
  GLuint sampler = 0;
};

class GlTextureCache {
 public:
  GlTextureCache();
  ~GlTextureCache();
  GlTextureCache(const GlTextureCache&) = delete;
  GlTextureCache& operator=(const GlTextureCache&) = delete;

  // For world surfaces (repeating, mipmapped) or for the overlay (clamped). A null image is
  // plain white; a render target not drawn yet is transparent.
  BoundTexture world(const std::shared_ptr<const Image>& image, std::int64_t frame, int& uploads);
  BoundTexture overlay(const std::shared_ptr<const Image>& image, std::int64_t frame, int& uploads);
  // The framebuffer for a camera's target image, made or resized to the image's size.
  const RenderTargetGl* target(const Image& image);
  // Frees what is let go of: textures of images gone or long unused, render targets released,
  // and the depth buffers of targets done drawing (dropRenderTextureDepth).
  void sweep(std::int64_t frame);

 private:
  struct Entry {
    GLuint texture = 0;
    std::weak_ptr<const Image> owner;
    std::uint64_t version = 0;
    std::int64_t lastUsedFrame = 0;
    int width = 0, height = 0;  // of the storage made for it
    bool mipmapped = false;
  };
  GLuint texture(const std::shared_ptr<const Image>& image, bool mipmaps, std::int64_t frame,
                 int& uploads);
  // The image's pixels into the bound texture; `fresh`: its storage is made first.
  void upload(const Image& image, bool fresh);
  void dropDepths();
  static GLuint makeSolid(const std::uint8_t (&rgba)[4]);

  std::unordered_map<const Image*, Entry> textures_;
  std::map<int, RenderTargetGl> targets_;
  GLuint white_ = 0, clear_ = 0;
  GLuint repeatSampler_ = 0, clampSampler_ = 0;
  std::vector<std::uint8_t> flipped_;
};

}  // namespace cb::gl
