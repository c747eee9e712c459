// Writes a cross-promotion feed for a local server into a folder: links.txt, game1.png to
// game5.png and panel.png, pictures drawn with the engine's Image and written with stb_image_write.
//   make_promo_fixture DIR && python3 -m http.server --bind 127.0.0.1 -d DIR 8000
//   citybus --promo-url http://127.0.0.1:8000/

#include <stb_image_write.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/render/image.hpp"

namespace {

// A rounded tile in two tones with a bus-window band and a wheel row, in the game's colours.
cb::Image drawIcon(int w, int h, unsigned top, unsigned bottom) {
  cb::Image img(w, h);
  auto channel = [](unsigned c, int shift) { return static_cast<float>((c >> shift) & 255); };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float t = static_cast<float>(y) / h;
      std::uint8_t* p = img.pixel(x, y);
      for (int k = 0; k < 3; ++k) {
        float v = channel(top, 16 - 8 * k) * (1 - t) + channel(bottom, 16 - 8 * k) * t;
        bool window = y > h * 0.32 && y < h * 0.5 && x > w * 0.14 && x < w * 0.86 && (x * 6 / w) % 2 == 0;
        float dx = std::fmod(static_cast<float>(x), w * 0.36f) - w * 0.18f, dy = y - h * 0.72f;
        bool wheel = dx * dx + dy * dy < (w * 0.08f) * (w * 0.08f) && x > w * 0.1 && x < w * 0.9;
        p[k] = static_cast<std::uint8_t>(window ? 235 : wheel ? 30 : v);
      }
      p[3] = 255;
    }
  return img;
}

bool save(const std::filesystem::path& file, const cb::Image& img) {
  return stbi_write_png(file.c_str(), img.width, img.height, 4, img.rgba.data(), img.width * 4) != 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_promo_fixture DIR\n");
    return 2;
  }
  std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  const unsigned colours[5][2] = {{0xffb347, 0xe8590c}, {0x74c0fc, 0x1864ab}, {0x8ce99a, 0x2b8a3e},
                                  {0xe599f7, 0x862e9c}, {0xffe066, 0xf08c00}};
  bool ok = true;
  for (int i = 0; i < 5; ++i)
    ok &= save(dir / ("game" + std::to_string(i + 1) + ".png"), drawIcon(180, 180, colours[i][0], colours[i][1]));
  ok &= save(dir / "panel.png", drawIcon(800, 450, 0x4dabf7, 0x1c3d6e));
  std::ofstream links(dir / "links.txt", std::ios::binary);
  for (const char* id : {"com.marrowfen.truck.cargo", "com.marrowfen.taxi.rush", "com.marrowfen.train.city",
                         "com.marrowfen.bike.stunts", "com.marrowfen.parking.pro"})
    links << "market://details?id=" << id << "\n";
  return ok && links ? 0 : 1;
}
