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

// The camera drawing into `texture` is done with it for now (a picture drawn once): the renderer
// frees the target's depth buffer, its picture stays, and it is made again if a camera draws into
// the texture once more.
void dropRenderTextureDepth(const Image& texture);
// The ids of render textures whose depth buffers were dropped since the last call.
std::vector<int> takeDroppedRenderTextureDepths();

}  // namespace cb
