#pragma once
// A CPU-side RGBA8 image (textures made in code, font atlases, screenshots). Bump `version`
// after changing pixels so the renderer uploads it again.

#include <cstdint>
#include <memory>
#include <vector>

namespace cb {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4, rows top to bottom
  std::uint64_t version = 1;
  // Non-zero: the image is the colour buffer of the renderer's render target with this id (a
  // camera drawing into a texture, such as the minimap); `rgba` stays empty.
  int renderTarget = 0;
  // A picture for the world that nothing reads back (a sign's name plate made in code): once the
  // renderer has it on the GPU as a world texture it drops `rgba` (the size stays) and keeps the
  // texture for as long as the image lives. Without a renderer nothing is dropped.
  bool releaseAfterUpload = false;
  bool released = false;  // `rgba` was dropped; the GPU's copy is the only one

  Image() = default;
  Image(int w, int h) : width(w), height(h), rgba(static_cast<std::size_t>(w) * h * 4, 255) {}
  std::uint8_t* pixel(int x, int y) { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
};

using ImagePtr = std::shared_ptr<Image>;

}  // namespace cb
