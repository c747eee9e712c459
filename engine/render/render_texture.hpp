#pragma once
// An image a camera draws into (the minimap). Give it to Camera::targetTexture and show it in
// the UI like any image: the renderer recognises it by its render target id.

#include "engine/render/image.hpp"

namespace cb {

// A new render target of the given size in pixels, with an id no other one has.
ImagePtr makeRenderTexture(int width, int height);

}  // namespace cb
