#pragma once
// A stop's name as a picture, white letters on a coloured plate, drawn with the UI's bold face.

#include <glm/glm.hpp>
#include <string>

#include "engine/render/image.hpp"

namespace game::city {

// Null when the system font cannot be read: the sign then shows a plain plate.
cb::ImagePtr drawNamePlate(const std::string& text, glm::vec4 background, int width = 512,
                           int height = 96);

}  // namespace game::city
