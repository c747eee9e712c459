#pragma once
// An image a camera draws into (the minimap). Give it to Camera::targetTexture and show it in
// the UI like any image: the renderer recognises it by its render target id.

#include <vector>

#include "engine/render/image.hpp"

namespace cb {

// A new render target of the given size in pixels, with an id no other one has.
ImagePtr makeRenderTexture(int width, int height);

// The ids of render textures let go of since the last call: the renderer frees their pictures
// on the GPU (a level loaded again makes maps of its own).
std::vector<int> takeReleasedRenderTargets();

}  // namespace cb
