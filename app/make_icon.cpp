// make_icon: draws the game's desktop icon, a bus badge, as PNGs of the sizes given.
//   make_icon OUT_DIR NAME SIZE...   writes OUT_DIR/<SIZE>x<SIZE>/apps/NAME.png
// The bus is the HUD's own bus shape, tinted, on a rounded square of the game's yellow with a road
// along its foot; every size is drawn afresh (no scaling), so small icons stay sharp.

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC  // the renderer carries its own copy
#include <stb_image_write.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include <glm/glm.hpp>

#include "game/scenes/hud/hud_icons.hpp"

namespace {

using glm::vec2;
using glm::vec4;

// Signed distance to a rounded square centred in the unit square.
float roundedSquare(vec2 p, float half, float radius) {
  vec2 q = glm::abs(p - vec2(0.5f)) - vec2(half - radius);
  return glm::length(glm::max(q, vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

// `top` over `under`, both straight (not premultiplied) alpha.
vec4 over(vec4 top, vec4 under) {
  float a = top.a + under.a * (1 - top.a);
  if (a <= 0) return vec4(0);
  return vec4((glm::vec3(top) * top.a + glm::vec3(under) * under.a * (1 - top.a)) / a, a);
}

cb::Image badge(int size) {
  cb::Image img(size, size);
  const float texel = 1.0f / static_cast<float>(size);
  // The bus fills the middle two thirds, standing on the road.
  const int busSize = std::max(8, static_cast<int>(std::lround(size * 0.70f)));
  const int busX = (size - busSize) / 2, busY = static_cast<int>(std::lround(size * 0.165f));
  cb::ImagePtr bus = game::hud::icon(game::hud::Icon::Bus, busSize);
  const vec4 yellow(1.0f, 0.80f, 0.10f, 1), amber(0.96f, 0.56f, 0.05f, 1),
      rim(0.35f, 0.20f, 0.02f, 1);
  const vec4 road(0.20f, 0.21f, 0.24f, 1), paint(1, 1, 1, 1), busBody(0.10f, 0.32f, 0.62f, 1);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      vec2 p((x + 0.5f) * texel, (y + 0.5f) * texel);
      float d = roundedSquare(p, 0.47f, 0.11f);
      vec4 c = glm::mix(yellow, amber, p.y);
      if (p.y > 0.76f) c = road;
      if (p.y > 0.845f && p.y < 0.875f && std::fmod(p.x + 0.04f, 0.2f) < 0.11f) c = paint;
      // A rim of a few percent, and the square's edge smoothed over one texel.
      float rimCover = std::clamp((d + 0.035f) / texel + 0.5f, 0.0f, 1.0f);
      c = glm::mix(c, rim, rimCover);
      c.a = std::clamp(0.5f - d / texel, 0.0f, 1.0f);
      int bx = x - busX, by = y - busY;
      if (bx >= 0 && by >= 0 && bx < busSize && by < busSize) {
        float cover = bus->pixel(bx, by)[3] / 255.0f;
        c = over(vec4(glm::vec3(busBody), cover * c.a), c);
      }
      std::uint8_t* out = img.pixel(x, y);
      for (int k = 0; k < 4; ++k)
        out[k] = static_cast<std::uint8_t>(std::lround(std::clamp(c[k], 0.0f, 1.0f) * 255));
    }
  return img;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fputs("usage: make_icon OUT_DIR NAME SIZE...\n", stderr);
    return 2;
  }
  const std::filesystem::path root = argv[1];
  const std::string name = argv[2];
  for (int i = 3; i < argc; ++i) {
    const std::string arg = argv[i];
    int size = 0;
    auto [end, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), size);
    if (ec != std::errc() || end != arg.data() + arg.size() || size < 16 || size > 1024) {
      std::fprintf(stderr, "make_icon: a size is a whole number from 16 to 1024, not '%s'\n",
                   arg.c_str());
      return 2;
    }
    const std::string n = std::to_string(size);
    const std::filesystem::path dir = root / (n + "x" + n) / "apps";
    std::error_code made;
    std::filesystem::create_directories(dir, made);
    const std::string file = (dir / (name + ".png")).string();
    cb::Image img = badge(size);
    if (made || !stbi_write_png(file.c_str(), size, size, 4, img.rgba.data(), size * 4)) {
      std::fprintf(stderr, "make_icon: could not write '%s'\n", file.c_str());
      return 1;
    }
  }
  return 0;
}
