#pragma once
// The bus marker of the maps, drawn in code: a white arrowhead pointing up (to the top of the
// image) with a dark rim, on a transparent ground, smoothed at its edges. Tint it with the
// image's colour; turn it with the element's rotation.

#include "engine/render/image.hpp"

namespace cb {

ImagePtr makeMapMarkerTexture(int size = 64);

}  // namespace cb
