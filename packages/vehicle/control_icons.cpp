/*
 * Draws the control pictures by measuring, at the centre of each pixel, the signed distance to a
 * shape and turning it into coverage. Small builder functions return such shapes as closures
 * holding their own copies of the parameters, so they can be nested freely. One drawing function
 * per kind of control paints its shapes back to front through a Painter, with measures given
 * mainly as fractions of the image size. make() sets the pixel size, runs the matching drawing
 * function and keeps the result, so callers asking for the same icon and size share one image, and
 * a change to its pixels shows for them all.
 */
#include "packages/vehicle/control_icons.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <tuple>

#include <glm/glm.hpp>

namespace cb::icons {

namespace {

using Sdf = std::function<float(glm::vec2)>;

// Shapes as signed distances in pixels (negative inside), painted one over another with a
// one-pixel soft edge.
class Painter {
 public:
  // Starts from full transparency, because blend() reads what a pixel already holds as the layer
  // beneath.
  explicit Painter(Image& img) : img_(img) {
    for (std::size_t i = 0; i < img.rgba.size(); ++i) img.rgba[i] = 0;
  }

  void paint(const Sdf& sdf, glm::vec4 colour) {
    for (int y = 0; y < img_.height; ++y)
      for (int x = 0; x < img_.width; ++x) {
        // Sampling at the pixel centre, a distance of -0.5 or less covers fully, 0 covers half and
        // 0.5 or more not at all; a distance of 0.2 gives a cover of 0.3.
        float cover = std::clamp(0.5f - sdf({x + 0.5f, y + 0.5f}), 0.0f, 1.0f);
        if (cover > 0) blend(img_.pixel(x, y), colour, cover);
      }
  }

 private:
  // Source-over blending with straight alpha: the stored colour is not multiplied by its alpha, so
  // it is weighted for the mix and divided by the resulting alpha again. Half-covering opaque
  // white over opaque black gives sa 0.5, oa 1 and a channel of 0.5, stored as 128.
  static void blend(std::uint8_t* px, glm::vec4 c, float cover) {
    float sa = c.a * cover;
    float da = px[3] / 255.0f;
    float oa = sa + da * (1 - sa);
    // Nothing above and nothing below leaves an alpha of 0, which the division further down could
    // not take.
    if (oa <= 0) return;
    for (int i = 0; i < 3; ++i) {
      float d = px[i] / 255.0f;
      float o = (c[i] * sa + d * da * (1 - sa)) / oa;
      px[i] = static_cast<std::uint8_t>(std::lround(std::clamp(o, 0.0f, 1.0f) * 255));
    }
    // With a colour alpha within 0..1 this stays within 0..1 too, so it needs no clamp.
    px[3] = static_cast<std::uint8_t>(std::lround(oa * 255));
  }

  // Not owned: the image must outlive the painter.
  Image& img_;
};

Sdf circle(glm::vec2 c, float r) {
  return [=](glm::vec2 p) { return glm::length(p - c) - r; };
}

// The band reaches halfWidth to both sides of r: radius 10 with halfWidth 2 covers radii 8 to 12.
Sdf ring(glm::vec2 c, float r, float halfWidth) {
  return [=](glm::vec2 p) { return std::abs(glm::length(p - c) - r) - halfWidth; };
}

// `half` is half the full size with the rounded corners included, so a larger radius does not make
// the box grow. Since y runs downwards, a positive turn is clockwise as seen.
Sdf box(glm::vec2 c, glm::vec2 half, float radius, float turnDegrees = 0) {
  const float a = glm::radians(turnDegrees), ca = std::cos(a), sa = std::sin(a);
  return [=](glm::vec2 p) {
    glm::vec2 d = p - c;
    // Turns the sample point back by the angle, so that the rest can treat the box as upright.
    d = {ca * d.x + sa * d.y, -sa * d.x + ca * d.y};
    // Measured against an inner box shrunk by the radius, whose distance is then reduced by the
    // radius to round the corners. For half {10, 5} and radius 2 the centre gives q = {-8, -3}, so
    // -3 - 2 = -5: five pixels from the nearest edge.
    glm::vec2 q = glm::abs(d) - half + radius;
    return glm::length(glm::max(q, glm::vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
  };
}

// Turns a filled shape into a line centred on its edge, half of it inside the shape and half
// outside.
Sdf outline(Sdf shape, float halfWidth) {
  return [=](glm::vec2 p) { return std::abs(shape(p)) - halfWidth; };
}

Sdf segment(glm::vec2 a, glm::vec2 b, float halfWidth) {
  return [=](glm::vec2 p) {
    glm::vec2 ab = b - a;
    // The clamp holds the nearest point between the two ends, which also rounds them off. The ends
    // must differ, or this divides by zero.
    float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    return glm::length(p - (a + t * ab)) - halfWidth;
  };
}

// A convex polygon, corners in either winding.
Sdf polygon(std::vector<glm::vec2> pts) {
  // The mean of the corners lies inside a convex polygon, which tells the outward side of an edge
  // whatever the winding.
  glm::vec2 mid(0);
  for (auto& q : pts) mid += q;
  mid /= static_cast<float>(pts.size());
  return [=](glm::vec2 p) {
    float d = -1e9f;
    for (std::size_t i = 0; i < pts.size(); ++i) {
      glm::vec2 a = pts[i], b = pts[(i + 1) % pts.size()];
      // Neighbouring corners must not coincide, as an edge of no length has no normal.
      glm::vec2 n = glm::normalize(glm::vec2(b.y - a.y, a.x - b.x));
      if (glm::dot(n, mid - a) > 0) n = -n;
      // A point is inside when it lies behind every edge, so the largest edge distance decides.
      // Beyond a corner this is less than the true distance, which keeps the corners sharp.
      d = std::max(d, glm::dot(p - a, n));
    }
    return d;
  };
}

// Negating b swaps its inside and outside, and the larger distance keeps what lies in both: a with
// b cut away.
Sdf without(Sdf a, Sdf b) {
  return [=](glm::vec2 p) { return std::max(a(p), -b(p)); };
}

const glm::vec4 kShade{0.07f, 0.09f, 0.13f, 0.5f};
const glm::vec4 kWhite{1, 1, 1, 0.95f};
const glm::vec4 kSoftWhite{1, 1, 1, 0.6f};

void arrow(Painter& p, float s, bool right) {
  glm::vec2 c(s / 2);
  p.paint(circle(c, 0.47f * s), kShade);
  p.paint(ring(c, 0.45f * s, 0.012f * s), kSoftWhite);
  float f = right ? 1.0f : -1.0f;
  // At s = 192 the right arrow has its tip at x = 134.4 and its back edge at x = 69.12. Mirroring
  // with f reverses the winding, which polygon() accepts.
  p.paint(polygon({{c.x - f * 0.14f * s, c.y - 0.22f * s},
                   {c.x + f * 0.2f * s, c.y},
                   {c.x - f * 0.14f * s, c.y + 0.22f * s}}),
          kWhite);
}

void pedal(Painter& p, float w, float h, glm::vec4 accent) {
  glm::vec2 c(w / 2, h / 2);
  // The margin is in pixels, not a share of the size, and leaves the soft edge room inside the
  // image.
  p.paint(box(c, {w / 2 - 2, h / 2 - 2}, 0.16f * w), {0.15f, 0.16f, 0.19f, 0.88f});
  p.paint(outline(box(c, {w / 2 - 6, h / 2 - 6}, 0.13f * w), 1.5f), {1, 1, 1, 0.35f});
  // Tells the narrow pedal from the wide one: at a height of 192 the accelerator is 109 wide and
  // gets six ridges, the brake is 164 wide and gets four.
  const int ridges = h > w * 1.3f ? 6 : 4;
  for (int i = 0; i < ridges; ++i) {
    // Spreads the ridges from 0.2 to 0.7 of the height, clear of the accent bar at 0.86.
    float y = h * (0.2f + 0.5f * static_cast<float>(i) / static_cast<float>(ridges - 1));
    p.paint(box({c.x, y}, {0.3f * w, 0.022f * h}, 0.02f * h), {0.75f, 0.77f, 0.8f, 0.8f});
  }
  p.paint(box({c.x, 0.86f * h}, {0.3f * w, 0.035f * h}, 0.035f * h), accent);
}

void steeringWheel(Painter& p, float s) {
  glm::vec2 c(s / 2);
  const float r = 0.41f * s;
  p.paint(circle(c, 0.48f * s), {0.07f, 0.09f, 0.13f, 0.35f});
  p.paint(ring(c, r, 0.055f * s), {0.93f, 0.94f, 0.96f, 0.95f});
  // Spokes run left, right and down; the top stays free for the mark.
  for (glm::vec2 to : {glm::vec2(c.x - r, c.y), glm::vec2(c.x + r, c.y), glm::vec2(c.x, c.y + r)})
    p.paint(segment(c, to, 0.035f * s), {0.93f, 0.94f, 0.96f, 0.95f});
  // Painted after the spokes, so that the opaque hub hides where they meet.
  p.paint(circle(c, 0.12f * s), {0.85f, 0.86f, 0.9f, 1});
  // The mark at the top shows how far the wheel is turned.
  p.paint(box({c.x, c.y - r}, {0.03f * s, 0.06f * s}, 0.02f * s), {0.98f, 0.55f, 0.12f, 1});
}

void joystickBase(Painter& p, float s) {
  glm::vec2 c(s / 2);
  p.paint(circle(c, 0.48f * s), {0.07f, 0.09f, 0.13f, 0.45f});
  p.paint(ring(c, 0.46f * s, 0.01f * s), kSoftWhite);
  // Arrowheads point right, down, left and up in turn; n is square to the direction d and spreads
  // the two back corners.
  for (int i = 0; i < 4; ++i) {
    float a = glm::radians(90.0f * static_cast<float>(i));
    glm::vec2 d(std::cos(a), std::sin(a)), n(-d.y, d.x);
    glm::vec2 tip = c + d * (0.42f * s), back = c + d * (0.34f * s);
    p.paint(polygon({tip, back + n * (0.06f * s), back - n * (0.06f * s)}), kSoftWhite);
  }
}

void joystickKnob(Painter& p, float s) {
  glm::vec2 c(s / 2);
  p.paint(circle(c, 0.47f * s), {0.95f, 0.96f, 0.98f, 0.95f});
  p.paint(ring(c, 0.3f * s, 0.02f * s), {0.7f, 0.73f, 0.78f, 1});
}

void engine(Painter& p, float s, bool on) {
  glm::vec2 c(s / 2);
  glm::vec4 disc =
      on ? glm::vec4(0.18f, 0.68f, 0.34f, 0.96f) : glm::vec4(0.58f, 0.17f, 0.15f, 0.96f);
  glm::vec4 mark = on ? kWhite : glm::vec4(0.9f, 0.86f, 0.86f, 0.9f);
  p.paint(circle(c, 0.47f * s), disc);
  p.paint(ring(c, 0.43f * s, 0.012f * s), {1, 1, 1, 0.45f});
  // The power symbol: a ring open at the top and a bar through the gap.
  const float r = 0.22f * s, w = 0.04f * s;
  // The box cuts a gap 0.22 s wide into the top of the ring; the bar is 0.08 s wide, which leaves
  // 0.07 s free on either side of it.
  p.paint(
      without(ring({c.x, c.y + 0.02f * s}, r, w), box({c.x, c.y - r}, {0.11f * s, 0.14f * s}, 0)),
      mark);
  p.paint(segment({c.x, c.y - 0.27f * s}, {c.x, c.y - 0.03f * s}, w), mark);
}

void tilt(Painter& p, float s) {
  glm::vec2 c(s / 2);
  p.paint(circle(c, 0.47f * s), kShade);
  p.paint(outline(box(c, {0.3f * s, 0.16f * s}, 0.04f * s, -18), 0.02f * s), kWhite);
  // The second arrowhead is the first one turned half round the centre, as f flips both x and y.
  for (float f : {-1.0f, 1.0f}) {
    glm::vec2 tip{c.x + f * 0.36f * s, c.y + f * 0.16f * s};
    p.paint(polygon({tip, {tip.x - f * 0.1f * s, tip.y}, {tip.x, tip.y - f * 0.1f * s}}),
            kSoftWhite);
  }
}

}  // namespace

std::shared_ptr<Image> make(Icon icon, int size) {
  // Holds strong references, so an image once made stays in memory until the program ends, one for
  // each icon and size asked for.
  static std::map<std::pair<Icon, int>, std::shared_ptr<Image>> cache;
  auto key = std::make_pair(icon, size);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  int w = size, h = size;
  // The pedals are narrower than they are high, and the integer division rounds down: size 192
  // gives 109 here and 164 for the brake.
  if (icon == Icon::Accelerator) w = size * 4 / 7;
  if (icon == Icon::Brake) w = size * 6 / 7;
  auto img = std::make_shared<Image>(w, h);
  Painter p(*img);
  const float s = static_cast<float>(size);
  // An Icon added without a case here would come out, and be cached, as a fully transparent image.
  switch (icon) {
    case Icon::ArrowLeft:
      arrow(p, s, false);
      break;
    case Icon::ArrowRight:
      arrow(p, s, true);
      break;
    case Icon::Accelerator:
      pedal(p, static_cast<float>(w), s, {0.30f, 0.82f, 0.42f, 1});
      break;
    case Icon::Brake:
      pedal(p, static_cast<float>(w), s, {0.92f, 0.30f, 0.24f, 1});
      break;
    case Icon::SteeringWheel:
      steeringWheel(p, s);
      break;
    case Icon::JoystickBase:
      joystickBase(p, s);
      break;
    case Icon::JoystickKnob:
      joystickKnob(p, s);
      break;
    case Icon::EngineOn:
      engine(p, s, true);
      break;
    case Icon::EngineOff:
      engine(p, s, false);
      break;
    case Icon::Tilt:
      tilt(p, s);
      break;
  }
  cache[key] = img;
  return img;
}

}  // namespace cb::icons
