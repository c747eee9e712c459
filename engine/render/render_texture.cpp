#include "engine/render/render_texture.hpp"

#include <algorithm>
#include <atomic>

namespace cb {

ImagePtr makeRenderTexture(int width, int height) {
  static std::atomic<int> nextId{1};
  auto image = std::make_shared<Image>();
  image->width = std::max(width, 1);
  image->height = std::max(height, 1);
  image->renderTarget = nextId++;
  return image;
}

}  // namespace cb
