#include "engine/render/gl/gl_texture_cache.hpp"

#include <algorithm>
#include <cstring>

#include "engine/core/log.hpp"
#include "engine/render/render_texture.hpp"

namespace cb::gl {

namespace {
constexpr std::int64_t kKeepUnusedFrames = 600;
constexpr std::size_t kKeepScratchBytes = 256 * 1024;
}

GlTextureCache::GlTextureCache() {
  white_ = makeSolid({255, 255, 255, 255});
  clear_ = makeSolid({0, 0, 0, 0});
  glGenSamplers(1, &repeatSampler_);
  glSamplerParameteri(repeatSampler_, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glSamplerParameteri(repeatSampler_, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glSamplerParameteri(repeatSampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glSamplerParameteri(repeatSampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glGenSamplers(1, &clampSampler_);
  glSamplerParameteri(clampSampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glSamplerParameteri(clampSampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glSamplerParameteri(clampSampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glSamplerParameteri(clampSampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

GlTextureCache::~GlTextureCache() {
  for (auto& [key, e] : textures_) glDeleteTextures(1, &e.texture);
  for (auto& [id, t] : targets_) {
    glDeleteFramebuffers(1, &t.framebuffer);
    glDeleteTextures(1, &t.color);
    glDeleteRenderbuffers(1, &t.depth);
  }
  glDeleteTextures(1, &white_);
  glDeleteTextures(1, &clear_);
  glDeleteSamplers(1, &repeatSampler_);
  glDeleteSamplers(1, &clampSampler_);
}

GLuint GlTextureCache::makeSolid(const std::uint8_t (&rgba)[4]) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  return t;
}

BoundTexture GlTextureCache::world(const std::shared_ptr<const Image>& image, std::int64_t frame,
                                   int& uploads) {
  if (image && image->renderTarget) {
    auto it = targets_.find(image->renderTarget);
    return {it == targets_.end() ? clear_ : it->second.color, clampSampler_};
  }
  // Textures without a mip chain would sample as black through a mipmapping sampler.
  GLuint t = texture(image, true, frame, uploads);
  return {t, t == white_ ? clampSampler_ : repeatSampler_};
}

BoundTexture GlTextureCache::overlay(const std::shared_ptr<const Image>& image, std::int64_t frame,
                                     int& uploads) {
  if (image && image->renderTarget) {
    auto it = targets_.find(image->renderTarget);
    return {it == targets_.end() ? clear_ : it->second.color, clampSampler_};
  }
  return {texture(image, false, frame, uploads), clampSampler_};
}

GLuint GlTextureCache::texture(const std::shared_ptr<const Image>& image, bool mipmaps,
                               std::int64_t frame, int& uploads) {
  if (!image) return white_;
  Entry& e = textures_[image.get()];
  bool sameOwner = !e.owner.expired() && e.owner.lock() == image;
  if (!sameOwner || e.version != image->version || (mipmaps && !e.mipmapped)) {
    std::size_t expected =
        static_cast<std::size_t>(std::max(image->width, 0)) * std::max(image->height, 0) * 4;
    if (image->width <= 0 || image->height <= 0 || image->rgba.size() != expected) {
      if (e.version != image->version || !sameOwner)
        logWarning("image of " + std::to_string(image->width) + "x" +
                   std::to_string(image->height) + " holds " + std::to_string(image->rgba.size()) +
                   " bytes; drawn white");
      e.owner = image;
      e.version = image->version;
      return white_;
    }
    const bool fresh = !e.texture || e.width != image->width || e.height != image->height;
    if (!e.texture) glGenTextures(1, &e.texture);
    glBindTexture(GL_TEXTURE_2D, e.texture);
    upload(*image, fresh);
    e.width = image->width;
    e.height = image->height;
    bool mip = mipmaps || e.mipmapped;
    if (mip) glGenerateMipmap(GL_TEXTURE_2D);
    e.mipmapped = mip;
    e.owner = image;
    e.version = image->version;
    ++uploads;
    // Only a world texture (its mip chain made) is let go of: the overlay's would need one.
    if (mip && image->releaseAfterUpload && !image->released) {
      // The image's maker gave its pixels up to the renderer when it marked it.
      auto& given = const_cast<Image&>(*image);
      std::vector<std::uint8_t>().swap(given.rgba);
      given.released = true;
    }
  }
  e.lastUsedFrame = frame;
  return e.texture ? e.texture : white_;
}

// The same size overwrites the texture's storage in place: a new store would be a second copy
// of it while the frames in flight still read the old one (the UI atlas is a big texture that
// changes whenever a glyph is added). Rows go bottom first, as OpenGL counts them, turned over
// band by band through a small scratch rather than a whole flipped copy of the image.
void GlTextureCache::upload(const Image& image, bool fresh) {
  const int w = image.width, h = image.height;
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (fresh) glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  const std::size_t row = static_cast<std::size_t>(w) * 4;
  const int band = std::clamp(static_cast<int>(kKeepScratchBytes / row), 1, h);
  flipped_.resize(static_cast<std::size_t>(band) * row);
  for (int y = 0; y < h; y += band) {  // y: the band's first row counted from the bottom
    const int rows = std::min(band, h - y);
    for (int k = 0; k < rows; ++k)
      std::memcpy(&flipped_[static_cast<std::size_t>(k) * row],
                  &image.rgba[static_cast<std::size_t>(h - 1 - (y + k)) * row], row);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, w, rows, GL_RGBA, GL_UNSIGNED_BYTE, flipped_.data());
  }
  // A band of a very wide image may pass the bound: it is not kept for the next image.
  if (flipped_.capacity() > kKeepScratchBytes) {
    flipped_.clear();
    flipped_.shrink_to_fit();
  }
}

const RenderTargetGl* GlTextureCache::target(const Image& image) {
  if (!image.renderTarget) return nullptr;
  int w = std::max(image.width, 1), h = std::max(image.height, 1);
  RenderTargetGl& t = targets_[image.renderTarget];
  const bool sized = t.framebuffer && t.width == w && t.height == h;
  if (sized && t.depth) return &t;
  if (!t.framebuffer) {
    glGenFramebuffers(1, &t.framebuffer);
    glGenTextures(1, &t.color);
  }
  if (!sized) {
    glBindTexture(GL_TEXTURE_2D, t.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  }
  // Made afresh for a new size, or again after it was dropped (the picture kept).
  if (!t.depth) glGenRenderbuffers(1, &t.depth);
  glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
  // Half the bytes of 24 bits: the cameras drawing into textures are the maps, orthographic over
  // a few hundred metres, where 16 bits still part surfaces millimetres apart.
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    logError("render target " + std::to_string(image.renderTarget) + " is incomplete");
  t.width = w;
  t.height = h;
  return &t;
}

void GlTextureCache::dropDepths() {
  for (int id : takeDroppedRenderTextureDepths()) {
    auto it = targets_.find(id);
    if (it == targets_.end() || !it->second.depth) continue;
    // A renderbuffer deleted while attached to a framebuffer that is not bound stays alive
    // through the attachment: it is taken off first.
    glBindFramebuffer(GL_FRAMEBUFFER, it->second.framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteRenderbuffers(1, &it->second.depth);
    it->second.depth = 0;
  }
}

void GlTextureCache::sweep(std::int64_t frame) {
  dropDepths();
  for (int id : takeReleasedRenderTargets()) {
    auto it = targets_.find(id);
    if (it == targets_.end()) continue;
    glDeleteFramebuffers(1, &it->second.framebuffer);
    glDeleteTextures(1, &it->second.color);
    glDeleteRenderbuffers(1, &it->second.depth);
    targets_.erase(it);
  }
  for (auto it = textures_.begin(); it != textures_.end();) {
    const std::shared_ptr<const Image> owner = it->second.owner.lock();
    // A released image's texture is its only copy: kept while the image lives, however unused.
    const bool unused = frame - it->second.lastUsedFrame > kKeepUnusedFrames;
    if (!owner || (unused && !owner->released)) {
      if (it->second.texture) glDeleteTextures(1, &it->second.texture);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace cb::gl
