/*
 * Draws small RGBA pictures from signed distance functions. The shape functions return closures
 * that give a point's distance to an outline; a Painter samples them at texel centres, turns the
 * distance into edge coverage, and blends colour in or cuts alpha away. The recipe for each icon
 * is a sequence of such steps, where later steps act on what earlier ones left. Finished icons and
 * star strips stay in static maps and are handed out again, while the sound button's face is
 * painted anew at each call. Apart from the coin and the sound button's disc, everything is
 * painted white.
 */
#include "game/scenes/hud/hud_icons.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace game::hud {

namespace {

using glm::vec2;
using glm::vec4;
using Sdf = std::function<float(vec2)>;

// Shapes in the unit square, y down (the image's first row at the top); distances in units.
Sdf circle(vec2 c, float r) {
  // Negative inside, zero on the outline, positive outside; the shapes below keep this sign,
  // because the painter's coverage depends on it.
  return [=](vec2 p) { return glm::length(p - c) - r; };
}
Sdf box(vec2 c, vec2 half, float radius) {
  return [=](vec2 p) {
    // The half extents shrink by the radius before the corner is rounded, so the outer size stays
    // `half`: with half 0.27 and radius 0.05 the core reaches 0.22 and the rounding adds the rest.
    // The radius must not exceed the smaller half extent.
    vec2 q = glm::abs(p - c) - half + radius;
    return glm::length(glm::max(q, vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
  };
}
Sdf capsule(vec2 a, vec2 b, float r) {
  return [=](vec2 p) {
    vec2 pa = p - a, ba = b - a;
    // How far along the segment the nearest point lies; the clamp makes the ends round. The two
    // ends must differ, or this divides by zero.
    float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - r;
  };
}
Sdf ring(vec2 c, float r, float width) {
  return [=](vec2 p) { return std::abs(glm::length(p - c) - r) - width * 0.5f; };
}
vec2 onCircle(vec2 c, float r, float degrees) {
  float a = glm::radians(degrees);
  return c + r * vec2(std::cos(a), std::sin(a));
}
// From a0 to a1 degrees, clockwise as seen (angles grow clockwise with y down), round ends.
Sdf arc(vec2 c, float r, float width, float a0, float a1) {
  return [=](vec2 p) {
    // atan2 gives -180 to 180, so the loops bring the angle into the turn that starts at a0. For
    // an arc from 190 to 260, a point at -120 becomes 240 and lies within the sweep, while one at
    // -90 becomes 270 and is measured to the nearer end instead.
    float a = glm::degrees(std::atan2(p.y - c.y, p.x - c.x));
    while (a < a0) a += 360;
    while (a >= a0 + 360) a -= 360;
    if (a <= a1) return std::abs(glm::length(p - c) - r) - width * 0.5f;
    float d = std::min(glm::length(p - onCircle(c, r, a0)), glm::length(p - onCircle(c, r, a1)));
    return d - width * 0.5f;
  };
}
// Takes the corners in either winding, but needs at least one, and no two neighbours equal, since
// each edge is divided by its squared length. The rounding pushes the outline outwards, so the
// shape reaches past its corners by that much.
Sdf polygon(std::vector<vec2> v, float rounding = 0) {
  return [v = std::move(v), rounding](vec2 p) {
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
      vec2 e = v[j] - v[i], w = p - v[i];
      vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
      d = std::min(d, glm::dot(b, b));
      bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
      // Even-odd test: the sign flips at each edge that a horizontal ray from the point crosses,
      // so an odd number of crossings leaves it negative, meaning inside.
      if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d) - rounding;
  };
}
Sdf star(vec2 c, float outer, float inner) {
  std::vector<vec2> pts;
  // Starts at -90 degrees, which is straight up with y down, and alternates outer and inner
  // corners every 36 degrees.
  for (int i = 0; i < 10; ++i) pts.push_back(onCircle(c, i % 2 ? inner : outer, -90 + 36.0f * i));
  return polygon(pts, 0.015f);
}
Sdf rotated(Sdf shape, vec2 about, float degrees) {
  // The sample point is turned backwards, which turns the shape forwards: positive degrees lean it
  // clockwise as seen.
  float a = glm::radians(-degrees);
  return [=](vec2 p) {
    vec2 d = p - about;
    return shape(
        about + vec2(d.x * std::cos(a) - d.y * std::sin(a), d.x * std::sin(a) + d.y * std::cos(a)));
  };
}

class Painter {
 public:
  // Texels start white but fully transparent, so a texel that is never painted still holds white
  // and not black beneath its zero alpha.
  explicit Painter(int size)
      : n_(size), px_(static_cast<std::size_t>(size) * size, vec4(1, 1, 1, 0)) {}

  // Everything painted after this is shrunk about the centre by `zoom` (an icon on a chip).
  void setZoom(float zoom) { zoom_ = zoom; }

  void paint(const Sdf& shape, vec4 c = vec4(1)) {
    each(shape, [&](vec4& dst, float cover) {
      float a = c.a * cover;
      // Source-over blending with colour not premultiplied by alpha, hence the division by the
      // resulting alpha below. White at half cover over an empty texel gives alpha 0.5 and stays
      // pure white.
      float outA = a + dst.a * (1 - a);
      // Avoids dividing by zero when a fully transparent colour meets an empty texel.
      if (outA <= 0) return;
      vec3 rgb = (vec3(c) * a + vec3(dst) * dst.a * (1 - a)) / outA;
      dst = vec4(rgb, outA);
    });
  }
  // Cuts through everything painted so far but not what is painted afterwards; only alpha changes,
  // the colour stays.
  void erase(const Sdf& shape) {
    each(shape, [](vec4& dst, float cover) { dst.a *= 1 - cover; });
  }
  // An arc with an arrowhead at its clockwise end.
  void arrowArc(vec2 c, float r, float width, float a0, float a1, vec4 colour = vec4(1)) {
    // The stroke stops 8 degrees short to leave room for the head. With width 0.1 and a1 at 275,
    // it ends at 267 and the head is 0.135 to either side and 0.162 long. The head points along
    // the tangent at a1, not at the stroke's end, so it leans into the curve.
    paint(arc(c, r, width, a0, a1 - 8), colour);
    float a = glm::radians(a1);
    vec2 end = onCircle(c, r, a1 - 8), radial{std::cos(a), std::sin(a)},
         tangent{-std::sin(a), std::cos(a)};
    float head = width * 1.35f;
    paint(polygon({end + tangent * head * 1.2f, end + radial * head, end - radial * head}, 0.01f),
          colour);
  }

  cb::ImagePtr image() const {
    auto img = std::make_shared<cb::Image>(n_, n_);
    for (int y = 0; y < n_; ++y)
      for (int x = 0; x < n_; ++x) {
        vec4 c = glm::clamp(px_[static_cast<std::size_t>(y) * n_ + x], vec4(0), vec4(1));
        std::uint8_t* p = img->pixel(x, y);
        for (int k = 0; k < 4; ++k) p[k] = static_cast<std::uint8_t>(std::lround(c[k] * 255));
      }
    return img;
  }

 private:
  using vec3 = glm::vec3;
  template <class F>
  void each(const Sdf& shape, F&& blend) {
    for (int y = 0; y < n_; ++y)
      for (int x = 0; x < n_; ++x) {
        vec2 p{(x + 0.5f) / n_, (y + 0.5f) / n_};
        // Zooming out the picture means sampling further from the centre: at zoom 0.56 the shape's
        // unit square lands on 0.22 to 0.78 of the image.
        vec2 q = (p - vec2(0.5f)) / zoom_ + vec2(0.5f);
        // The zoom shrinks distances too, so it is multiplied back in to keep edges one texel soft
        // at any zoom.
        float d = shape(q) * zoom_ * static_cast<float>(n_);  // in texels
        // Half a texel or more inside gives full cover, the outline itself 0.5, and half a texel
        // outside none.
        float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
        if (cover > 0) blend(px_[static_cast<std::size_t>(y) * n_ + x], cover);
      }
  }
  int n_;
  float zoom_ = 1;
  std::vector<vec4> px_;
};

void speaker(Painter& p) {
  p.paint(box({0.25f, 0.5f}, {0.08f, 0.11f}, 0.025f));
  // The cone begins at x 0.28, inside the box that ends at 0.33, so that no seam shows between
  // them.
  p.paint(polygon({{0.28f, 0.39f}, {0.50f, 0.20f}, {0.50f, 0.80f}, {0.28f, 0.61f}}, 0.02f));
}

// Within a case the order of calls matters, since each erase cuts into all that came before it. An
// icon without a case here would come out empty.
void draw(Painter& p, Icon which) {
  const vec2 mid{0.5f, 0.5f};
  switch (which) {
    case Icon::Coin: {
      const vec4 deep{0.86f, 0.55f, 0.06f, 1}, gold{1.0f, 0.80f, 0.20f, 1},
          light{1.0f, 0.93f, 0.55f, 1};
      p.paint(circle(mid, 0.46f), deep);
      p.paint(circle(mid, 0.38f), gold);
      p.paint(arc(mid, 0.30f, 0.05f, 190, 260), light);
      p.paint(star({0.5f, 0.52f}, 0.2f, 0.085f), deep);
      break;
    }
    case Icon::Pause:
      p.paint(box({0.36f, 0.5f}, {0.085f, 0.27f}, 0.05f));
      p.paint(box({0.64f, 0.5f}, {0.085f, 0.27f}, 0.05f));
      break;
    case Icon::Play:
      p.paint(polygon({{0.34f, 0.24f}, {0.78f, 0.5f}, {0.34f, 0.76f}}, 0.04f));
      break;
    case Icon::Restart:
      // Sweeps clockwise from the upper right round to the top, leaving the gap at the upper
      // right.
      p.arrowArc(mid, 0.27f, 0.1f, -30, 275);
      break;
    case Icon::Next:
      p.paint(polygon({{0.24f, 0.26f}, {0.60f, 0.5f}, {0.24f, 0.74f}}, 0.035f));
      p.paint(box({0.72f, 0.5f}, {0.06f, 0.25f}, 0.04f));
      break;
    case Icon::Home:
      p.paint(polygon({{0.5f, 0.17f}, {0.85f, 0.47f}, {0.15f, 0.47f}}, 0.035f));
      p.paint(box({0.5f, 0.62f}, {0.25f, 0.2f}, 0.04f));
      // The door runs to y 0.86, past the wall's lower edge at 0.82, so it is open at the bottom.
      p.erase(box({0.5f, 0.74f}, {0.07f, 0.12f}, 0.025f));
      break;
    case Icon::SoundOn:
      speaker(p);
      p.paint(arc({0.5f, 0.5f}, 0.14f, 0.075f, -50, 50));
      p.paint(arc({0.5f, 0.5f}, 0.28f, 0.075f, -50, 50));
      break;
    case Icon::SoundOff:
      speaker(p);
      p.paint(capsule({0.63f, 0.39f}, {0.85f, 0.61f}, 0.045f));
      p.paint(capsule({0.63f, 0.61f}, {0.85f, 0.39f}, 0.045f));
      break;
    case Icon::Map:
      p.paint(polygon({{0.13f, 0.27f}, {0.36f, 0.19f}, {0.36f, 0.73f}, {0.13f, 0.81f}}, 0.02f));
      p.paint(polygon({{0.40f, 0.19f}, {0.60f, 0.27f}, {0.60f, 0.81f}, {0.40f, 0.73f}}, 0.02f));
      p.paint(polygon({{0.64f, 0.27f}, {0.87f, 0.19f}, {0.87f, 0.73f}, {0.64f, 0.81f}}, 0.02f));
      break;
    case Icon::Close:
      p.paint(capsule({0.29f, 0.29f}, {0.71f, 0.71f}, 0.065f));
      p.paint(capsule({0.71f, 0.29f}, {0.29f, 0.71f}, 0.065f));
      break;
    case Icon::Fuel:
      p.paint(box({0.40f, 0.53f}, {0.19f, 0.31f}, 0.06f));
      p.erase(box({0.40f, 0.38f}, {0.11f, 0.08f}, 0.025f));
      p.paint(box({0.40f, 0.88f}, {0.25f, 0.04f}, 0.02f));
      p.paint(capsule({0.60f, 0.30f}, {0.76f, 0.44f}, 0.035f));
      p.paint(capsule({0.76f, 0.44f}, {0.76f, 0.70f}, 0.035f));
      p.paint(capsule({0.76f, 0.70f}, {0.64f, 0.74f}, 0.035f));
      break;
    case Icon::Wheel:
      p.paint(ring(mid, 0.33f, 0.1f));
      p.paint(circle(mid, 0.1f));
      p.paint(capsule(mid, {0.19f, 0.52f}, 0.05f));
      p.paint(capsule(mid, {0.81f, 0.52f}, 0.05f));
      p.paint(capsule(mid, {0.5f, 0.82f}, 0.05f));
      break;
    case Icon::Tilt: {
      Sdf phone = box(mid, {0.15f, 0.28f}, 0.05f);
      p.paint(rotated(phone, mid, 28));
      // Turned by the same angle about the same point as the body, so the frame left around the
      // screen stays even: 0.05 at the sides and 0.07 at the ends.
      p.erase(rotated(box(mid, {0.10f, 0.21f}, 0.02f), mid, 28));
      p.arrowArc(mid, 0.42f, 0.065f, 200, 245);
      p.arrowArc(mid, 0.42f, 0.065f, 20, 65);
      break;
    }
    case Icon::Arrows:
      p.paint(polygon({{0.10f, 0.5f}, {0.42f, 0.25f}, {0.42f, 0.75f}}, 0.035f));
      p.paint(polygon({{0.90f, 0.5f}, {0.58f, 0.25f}, {0.58f, 0.75f}}, 0.035f));
      break;
    case Icon::Respawn:
      // A pin standing on a ring: back onto the road here.
      p.paint([](vec2 q) {
        // A ring flattened to 0.36 of its height, spanning y 0.674 to 0.926. Multiplying by 0.36
        // makes the distance true vertically; sideways it comes out smaller than true, which
        // softens those edges a little more.
        vec2 d = (q - vec2(0.5f, 0.80f)) / vec2(1.0f, 0.36f);
        return (std::abs(glm::length(d) - 0.30f) - 0.05f) * 0.36f;
      });
      // Opens the back of the ring where the pin comes down, so it has to come before the pin is
      // painted.
      p.erase(box({0.5f, 0.66f}, {0.16f, 0.12f}, 0.0f));
      p.paint(circle({0.5f, 0.34f}, 0.21f));
      p.paint(polygon({{0.32f, 0.44f}, {0.68f, 0.44f}, {0.5f, 0.80f}}, 0.015f));
      p.erase(circle({0.5f, 0.34f}, 0.085f));
      break;
    case Icon::Clock:
      p.paint(ring(mid, 0.35f, 0.09f));
      p.paint(capsule(mid, {0.5f, 0.28f}, 0.04f));
      p.paint(capsule(mid, {0.66f, 0.58f}, 0.04f));
      break;
    case Icon::Video:
      p.paint(box({0.40f, 0.5f}, {0.26f, 0.2f}, 0.06f));
      p.paint(polygon({{0.64f, 0.5f}, {0.89f, 0.30f}, {0.89f, 0.70f}}, 0.03f));
      p.erase(polygon({{0.33f, 0.40f}, {0.49f, 0.5f}, {0.33f, 0.60f}}, 0.01f));
      break;
    case Icon::Star:
      p.paint(star({0.5f, 0.54f}, 0.46f, 0.2f));
      break;
    case Icon::Person:
      p.paint(circle({0.5f, 0.28f}, 0.15f));
      p.paint(box({0.5f, 0.74f}, {0.25f, 0.2f}, 0.17f));
      break;
    case Icon::Flag:
      p.paint(capsule({0.27f, 0.14f}, {0.27f, 0.88f}, 0.045f));
      p.paint(polygon({{0.32f, 0.16f}, {0.82f, 0.32f}, {0.32f, 0.52f}}, 0.025f));
      break;
    case Icon::Bus:
      p.paint(box({0.5f, 0.46f}, {0.38f, 0.27f}, 0.08f));
      for (float x : {0.29f, 0.5f, 0.71f}) p.erase(box({x, 0.36f}, {0.075f, 0.08f}, 0.02f));
      p.erase(box({0.5f, 0.58f}, {0.30f, 0.015f}, 0.0f));
      for (float x : {0.30f, 0.70f}) {
        // The first erase leaves a clear band 0.04 wide between the body and the tyre, which would
        // otherwise merge, both being white.
        p.erase(circle({x, 0.76f}, 0.13f));
        p.paint(circle({x, 0.76f}, 0.09f));
        p.erase(circle({x, 0.76f}, 0.035f));
      }
      break;
    case Icon::Warning:
      p.paint(polygon({{0.5f, 0.14f}, {0.88f, 0.82f}, {0.12f, 0.82f}}, 0.05f));
      p.erase(capsule({0.5f, 0.38f}, {0.5f, 0.58f}, 0.045f));
      p.erase(circle({0.5f, 0.71f}, 0.05f));
      break;
    case Icon::Check:
      p.paint(capsule({0.22f, 0.52f}, {0.42f, 0.72f}, 0.07f));
      p.paint(capsule({0.42f, 0.72f}, {0.80f, 0.30f}, 0.07f));
      break;
    case Icon::Stop:
      p.paint(capsule({0.5f, 0.5f}, {0.5f, 0.9f}, 0.04f));
      p.paint(circle({0.5f, 0.32f}, 0.24f));
      p.erase(box({0.5f, 0.30f}, {0.12f, 0.08f}, 0.03f));
      break;
    case Icon::Lock:
      p.paint(ring({0.5f, 0.40f}, 0.17f, 0.075f));
      // Covers the lower part of the ring, so that only its upper part shows as the shackle.
      p.paint(box({0.5f, 0.66f}, {0.27f, 0.21f}, 0.05f));
      p.erase(circle({0.5f, 0.62f}, 0.055f));
      p.erase(box({0.5f, 0.71f}, {0.025f, 0.07f}, 0.01f));
      break;
  }
}

}  // namespace

cb::ImagePtr icon(Icon which, int size) {
  // The map keeps its pictures for the life of the program, and callers asking for the same icon
  // and size share one image: writing to its pixels would change it for all of them.
  static std::map<std::pair<int, int>, cb::ImagePtr> made;
  auto key = std::make_pair(static_cast<int>(which), size);
  if (auto it = made.find(key); it != made.end()) return it->second;
  Painter p(size);
  draw(p, which);
  return made[key] = p.image();
}

cb::ImagePtr starStrip(int height) {
  static std::map<int, cb::ImagePtr> made;
  if (auto it = made.find(height); it != made.end()) return it->second;
  cb::ImagePtr one = icon(Icon::Star, height);
  // With a height of 96 the strip is 288 wide and its stars start at columns 0, 96 and 192, so a
  // horizontal fill of one third shows exactly one star.
  auto strip = std::make_shared<cb::Image>(height * 3, height);
  std::fill(strip->rgba.begin(), strip->rgba.end(), std::uint8_t{0});
  for (int k = 0; k < 3; ++k)
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < height; ++x)
        std::copy_n(one->pixel(x, y), 4, strip->pixel(k * height + x, y));
  return made[height] = strip;
}

cb::ImagePtr soundFace(bool on, glm::vec4 chip, int size) {
  Painter p(size);
  // The chip's own alpha is replaced by 1, as a translucent disc would let the other face show
  // through. It is painted before the zoom is set, so it fills the whole square while only the
  // speaker shrinks.
  p.paint(circle({0.5f, 0.5f}, 0.5f), glm::vec4(glm::vec3(chip), 1));
  p.setZoom(0.56f);
  draw(p, on ? Icon::SoundOn : Icon::SoundOff);
  return p.image();
}

}  // namespace game::hud
