/*
 * Draws the menu's icons in code, as white images whose alpha carries the shape. Small builders
 * return signed-distance functions, which are joined or cut into one function per icon; that
 * function is then sampled once per pixel and the distance turned into edge coverage. Finished
 * images are cached by icon and size, so a repeated request returns the same shared image.
 */
#include "game/scenes/menu/menu_icons.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

namespace game::menu {

namespace {

using glm::vec2;
// A shape as its signed distance in the unit square (y down); negative inside.
using Shape = std::function<float(vec2)>;

Shape disc(vec2 c, float r) {
  return [=](vec2 p) { return glm::distance(p, c) - r; };
}
// Measures to the nearest point of the segment, with t clamped so that the ends come out round.
// The points a and b must differ, because the squared length is a divisor.
Shape bar(vec2 a, vec2 b, float r) {  // a segment with round ends
  return [=](vec2 p) {
    const vec2 ab = b - a;
    const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    return glm::distance(p, a + ab * t) - r;
  };
}
// The first term is the distance outside the box, the second the depth inside it. At the centre of
// a box with half size 0.28 by 0.18 the result is -0.18.
Shape rect(vec2 c, vec2 half) {
  return [=](vec2 p) {
    const vec2 q = glm::abs(p - c) - half;
    return glm::length(glm::max(q, vec2(0))) + std::min(std::max(q.x, q.y), 0.0f);
  };
}
// The nearer shape wins. Both parts are copied into the lambda, so the result doesn't depend on
// the arguments living on.
Shape unite(Shape a, Shape b) {
  return [=](vec2 p) { return std::min(a(p), b(p)); };
}
// Keeps a where b is not. At the gear's centre a is -0.27 and the hole -0.11, so max(-0.27, 0.11)
// = 0.11, which is outside.
Shape cut(Shape a, Shape b) {
  return [=](vec2 p) { return std::max(a(p), -b(p)); };
}
Shape annulus(vec2 c, float r, float width) {
  return [=](vec2 p) { return std::abs(glm::distance(p, c) - r) - width / 2; };
}
// Part of a ring between two angles (degrees, clockwise as seen), with square ends.
Shape openRing(vec2 c, float r, float width, float gapFrom, float gapTo) {
  // The ring is left out between gapFrom and gapTo and drawn elsewhere. Angles run from 0 to 360
  // with 270 at the top, so gapFrom must be the smaller and a gap can't cross 0.
  return [=](vec2 p) {
    float a = glm::degrees(std::atan2(p.y - c.y, p.x - c.x));
    if (a < 0) a += 360;
    const float d = std::abs(glm::distance(p, c) - r) - width / 2;
    // Inside the gap the distance is held at 0.02 or more, which comes out fully clear in images
    // of 25 pixels and up.
    return (a > gapFrom && a < gapTo) ? std::max(d, 0.02f) : d;
  };
}
// With y pointing down, 90 degrees is below the centre: radius 0.2 round the middle gives (0.5,
// 0.7).
vec2 around(vec2 c, float r, float degrees) {
  const float a = glm::radians(degrees);
  return c + r * vec2(std::cos(a), std::sin(a));
}

Shape shapeOf(MenuIcon which) {
  const vec2 mid{0.5f, 0.5f};
  switch (which) {
    case MenuIcon::Gear: {
      Shape s = disc(mid, 0.27f);
      for (int i = 0; i < 8; ++i)
        s = unite(s, bar(around(mid, 0.2f, i * 45.0f), around(mid, 0.36f, i * 45.0f), 0.06f));
      // The hole is cut last, through the finished union; the teeth begin 0.14 from the centre,
      // clear of its 0.11.
      return cut(s, disc(mid, 0.11f));
    }
    case MenuIcon::Info:
      return unite(disc({0.5f, 0.27f}, 0.075f), bar({0.5f, 0.45f}, {0.5f, 0.76f}, 0.065f));
    case MenuIcon::Power:
      // The gap is centred on 270, the top, where the upright bar passes through.
      return unite(openRing(mid, 0.28f, 0.1f, 235, 305), bar({0.5f, 0.16f}, {0.5f, 0.46f}, 0.055f));
    case MenuIcon::Back:
      return unite(bar({0.26f, 0.5f}, {0.76f, 0.5f}, 0.06f),
                   unite(bar({0.26f, 0.5f}, {0.48f, 0.28f}, 0.06f),
                         bar({0.26f, 0.5f}, {0.48f, 0.72f}, 0.06f)));
    case MenuIcon::Sun: {
      Shape s = disc(mid, 0.18f);
      for (int i = 0; i < 8; ++i)
        s = unite(s, bar(around(mid, 0.28f, i * 45.0f), around(mid, 0.38f, i * 45.0f), 0.035f));
      return s;
    }
    case MenuIcon::Moon:
      return cut(disc(mid, 0.32f), disc({0.66f, 0.36f}, 0.26f));
    case MenuIcon::Music:
      return unite(unite(disc({0.32f, 0.72f}, 0.1f), disc({0.70f, 0.64f}, 0.1f)),
                   unite(unite(bar({0.40f, 0.72f}, {0.40f, 0.24f}, 0.035f),
                               bar({0.78f, 0.64f}, {0.78f, 0.17f}, 0.035f)),
                         bar({0.40f, 0.26f}, {0.78f, 0.19f}, 0.06f)));
    case MenuIcon::Shield:
      // The box and the disc are both 0.28 to either side, so the straight sides run into the
      // round foot; the tick is cut out as a hole.
      return cut(unite(rect({0.5f, 0.36f}, {0.28f, 0.18f}), disc({0.5f, 0.5f}, 0.28f)),
                 unite(bar({0.34f, 0.50f}, {0.46f, 0.62f}, 0.04f),
                       bar({0.46f, 0.62f}, {0.68f, 0.38f}, 0.04f)));
    case MenuIcon::Ripple:
      return annulus(mid, 0.4f, 0.07f);
    case MenuIcon::Wrench:
      return cut(unite(disc({0.34f, 0.34f}, 0.2f), bar({0.36f, 0.36f}, {0.78f, 0.78f}, 0.08f)),
                 unite(rect({0.26f, 0.26f}, {0.08f, 0.08f}), disc({0.34f, 0.34f}, 0.08f)));
    case MenuIcon::Person:
      // The box removes what lies below y = 0.86, leaving the upper half of the large disc as
      // shoulders.
      return unite(disc({0.5f, 0.3f}, 0.14f),
                   cut(disc({0.5f, 0.86f}, 0.34f), rect({0.5f, 0.98f}, {0.5f, 0.12f})));
    case MenuIcon::Cash: {
      // A note with rounded corners, a ring round its middle and a dot at each end.
      const Shape paper = [](vec2 p) {
        const vec2 q = glm::abs(p - vec2(0.5f)) - vec2(0.36f, 0.20f);
        // Taking off 0.06 grows the box by that much and rounds its corners, giving a half size of
        // 0.42 by 0.26.
        return glm::length(glm::max(q, vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - 0.06f;
      };
      return cut(paper, unite(annulus(mid, 0.11f, 0.05f),
                              unite(disc({0.22f, 0.5f}, 0.04f), disc({0.78f, 0.5f}, 0.04f))));
    }
  }
  // Reached only by a value without a case above, which gets a plain disc.
  return disc(mid, 0.3f);
}

cb::ImagePtr paint(MenuIcon which, int size) {
  auto img = std::make_shared<cb::Image>(size, size);
  const Shape shape = shapeOf(which);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const vec2 p{(x + 0.5f) / size, (y + 0.5f) / size};
      // Scales the distance to pixels and fades over one pixel at the edge: a pixel centre right
      // on the outline gets 0.5, stored as 128.
      const float cover = std::clamp(0.5f - shape(p) * static_cast<float>(size), 0.0f, 1.0f);
      std::uint8_t* px = img->pixel(x, y);
      px[0] = px[1] = px[2] = 255;
      px[3] = static_cast<std::uint8_t>(std::lround(cover * 255));
    }
  return img;
}

}  // namespace

// The image is painted on the first request for an icon and size and kept until the program ends.
// Callers share it, so changing its pixels would show everywhere. The map has no lock, so calls
// must not overlap between threads.
cb::ImagePtr menuIcon(MenuIcon which, int size) {
  static std::map<std::pair<int, int>, cb::ImagePtr> made;
  cb::ImagePtr& img = made[{static_cast<int>(which), size}];
  if (!img) img = paint(which, size);
  return img;
}

}  // namespace game::menu
