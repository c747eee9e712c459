// Writes a cross-promotion feed for a local server into a folder: links.txt, game1.png to
// game5.png and panel.png, pictures drawn with the engine's Image and written with stb_image_write.
//   make_promo_fixture DIR && python3 -m http.server --bind 127.0.0.1 -d DIR 8000
//   citybus --promo-url http://127.0.0.1:8000/

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/render/image.hpp"

namespace {

struct Rgb {
  float r, g, b;
};
// Unpacks 0xRRGGBB into channels of 0 to 255: 0x3b4252 gives 59, 66, 82.
Rgb rgb(unsigned c) { return {float((c >> 16) & 255), float((c >> 8) & 255), float(c & 255)}; }

// Shapes are given in fractions of the picture and turned into pixels here, so the same drawing
// code serves the square icons and the wide panel.
struct Canvas {
  cb::Image img;
  void set(int x, int y, Rgb c) {
    // Pixels outside the picture are dropped, so a shape may overhang an edge without writing past
    // the buffer.
    if (x < 0 || y < 0 || x >= img.width || y >= img.height) return;
    std::uint8_t* p = img.pixel(x, y);
    // The casts cut off the fraction and need channels within 0 to 255. Blends towards 255 and
    // darkening by 0.7 both stay in that range.
    p[0] = static_cast<std::uint8_t>(c.r), p[1] = static_cast<std::uint8_t>(c.g),
    p[2] = static_cast<std::uint8_t>(c.b);
    p[3] = 255;
  }
  // A rectangle with rounded corners, in fractions of the picture.
  void box(float x0, float y0, float x1, float y1, float radius, Rgb c) {
    int w = img.width, h = img.height;
    float r = radius * w;
    for (int y = static_cast<int>(y0 * h); y < static_cast<int>(y1 * h); ++y)
      for (int x = static_cast<int>(x0 * w); x < static_cast<int>(x1 * w); ++x) {
        float cx = std::clamp(static_cast<float>(x), x0 * w + r, x1 * w - r);
        float cy = std::clamp(static_cast<float>(y), y0 * h + r, y1 * h - r);
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) set(x, y, c);
      }
  }
  void disc(float fx, float fy, float fr, Rgb c) {
    // The radius is a fraction of the width, so it is rescaled for the height to keep the disc
    // round. At 800x450 a radius of 0.075 becomes 0.133 of the height, 60 pixels either way.
    float fh = fr * img.width / img.height;
    box(fx - fr, fy - fh, fx + fr, fy + fh, fr, c);
  }
};

// A vehicle of `length` (0..1 of the picture) in `body` colour over a sky-to-ground gradient:
// a row of windows and two wheels, with a road line under it.
cb::Image drawIcon(int w, int h, unsigned body, unsigned sky, float length, int windows) {
  Canvas c{cb::Image(w, h)};
  Rgb top = rgb(sky), ground = rgb(0x3b4252);
  for (int y = 0; y < h; ++y) {
    float t = static_cast<float>(y) / h;
    // The sky fades towards white on the way down: at half height a red of 116 becomes 116 + 139 *
    // 0.5 = 185.5, stored as 185.
    Rgb row = t < 0.74f ? Rgb{top.r + (255 - top.r) * t, top.g + (255 - top.g) * t,
                              top.b + (255 - top.b) * t}
                        : ground;
    for (int x = 0; x < w; ++x) c.set(x, y, row);
  }
  // Five dashes, starting at 0.04, 0.24, 0.44, 0.64 and 0.84. Later shapes paint over earlier
  // ones, so the order of the calls is the layering.
  for (float x = 0.04f; x < 1; x += 0.2f) c.box(x, 0.86f, x + 0.1f, 0.88f, 0, rgb(0xf1f3f5));
  float x0 = 0.5f - length / 2, x1 = 0.5f + length / 2;
  Rgb paint = rgb(body), dark = {paint.r * 0.7f, paint.g * 0.7f, paint.b * 0.7f};
  c.box(x0, 0.36f, x1, 0.72f, 0.05f, paint);
  c.box(x0, 0.62f, x1, 0.72f, 0.03f, dark);
  // Distance from one window to the next. With length 0.84 and two windows it is 0.39, each window
  // is 0.37 wide, and 0.04 stays free at both ends.
  float pane = (length - 0.06f) / windows;
  for (int i = 0; i < windows; ++i)
    c.box(x0 + 0.04f + i * pane, 0.42f, x0 + 0.02f + (i + 1) * pane, 0.54f, 0.015f, rgb(0xd0ebff));
  for (float wx : {x0 + length * 0.2f, x1 - length * 0.2f}) {
    c.disc(wx, 0.73f, 0.075f, rgb(0x212529));
    c.disc(wx, 0.73f, 0.03f, rgb(0xadb5bd));
  }
  return c.img;
}

bool save(const std::filesystem::path& file, const cb::Image& img) {
  return stbi_write_png(file.c_str(), img.width, img.height, 4, img.rgba.data(), img.width * 4) !=
         0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_promo_fixture DIR\n");
    return 2;
  }
  std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  struct Look {
    unsigned body, sky;
    float length;
    int windows;
  };
  const Look looks[5] = {{0xe8590c, 0x74c0fc, 0.84f, 2},
                         {0xfab005, 0x4dabf7, 0.62f, 2},
                         {0x2b8a3e, 0x99e9f2, 0.9f, 4},
                         {0x862e9c, 0xffc9c9, 0.5f, 1},
                         {0x1864ab, 0xc5f6fa, 0.7f, 3}};
  // The &= below does not short-circuit, so one failed picture doesn't keep the others from being
  // written.
  bool ok = true;
  for (int i = 0; i < 5; ++i) {
    const Look& l = looks[i];
    ok &= save(dir / ("game" + std::to_string(i + 1) + ".png"),
               drawIcon(180, 180, l.body, l.sky, l.length, l.windows));
  }
  ok &= save(dir / "panel.png", drawIcon(800, 450, 0xe03131, 0x4dabf7, 0.6f, 5));
  std::ofstream links(dir / "links.txt", std::ios::binary);
  for (const char* id :
       {"com.marrowfen.truck.cargo", "com.marrowfen.taxi.rush", "com.marrowfen.train.city",
        "com.marrowfen.bike.stunts", "com.marrowfen.parking.pro"})
    links << "market://details?id=" << id << "\n";
  return ok && links ? 0 : 1;
}
