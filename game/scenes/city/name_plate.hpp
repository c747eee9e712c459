#pragma once
// A stop's name as a picture, white letters on a coloured plate, drawn with the UI's bold face.

#include <glm/glm.hpp>
#include <string>

#include "engine/render/image.hpp"

namespace game::city {

// Null when the system font cannot be read: the sign then shows a plain plate. The default size
// is what the plate (1.5 x 0.3 m, 2.2 m up beside the kerb) covers at most where the chase camera
// reads it, pulled up at the stop: some 15 m off, under 30 pixels tall on a 1080-line screen. A
// bigger picture is only ever drawn through its smaller mip levels, and each sign holds its own.
cb::ImagePtr drawNamePlate(const std::string& text, glm::vec4 background, int width = 256,
                           int height = 48);

}  // namespace game::city
