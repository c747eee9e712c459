/*
 * Makes images that stand for render targets and passes on the ids of those let go. Nothing here
 * calls OpenGL: the ids wait in locked lists until the take functions empty them, so the last
 * owner may let go on a thread without a GL context.
 */
#include "engine/render/render_texture.hpp"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>

namespace cb {

namespace {
std::mutex releasedLock;
std::vector<int> released, depthsDropped;
// Kept only while something takes them (a renderer); a run with none has nothing to free.
constexpr std::size_t kMostKept = 4096;
}  // namespace

ImagePtr makeRenderTexture(int width, int height) {
  static std::atomic<int> nextId{1};
  auto image = std::shared_ptr<Image>(new Image(), [](Image* i) {
    {
      std::lock_guard<std::mutex> hold(releasedLock);
      if (released.size() < kMostKept) released.push_back(i->renderTarget);
    }
    delete i;
  });
  image->width = std::max(width, 1);
  image->height = std::max(height, 1);
  // Ids start at 1, because 0 marks an image that is no render target.
  image->renderTarget = nextId++;
  return image;
}

std::vector<int> takeReleasedRenderTargets() {
  std::lock_guard<std::mutex> hold(releasedLock);
  // Swapped out under the lock, so each id is handed over once.
  return std::exchange(released, {});
}

void dropRenderTextureDepth(const Image& texture) {
  if (!texture.renderTarget) return;
  std::lock_guard<std::mutex> hold(releasedLock);
  if (depthsDropped.size() < kMostKept) depthsDropped.push_back(texture.renderTarget);
}

std::vector<int> takeDroppedRenderTextureDepths() {
  std::lock_guard<std::mutex> hold(releasedLock);
  return std::exchange(depthsDropped, {});
}

}  // namespace cb
