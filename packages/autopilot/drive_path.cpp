#include "packages/autopilot/drive_path.hpp"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace cb {

namespace {

constexpr float kMinPiece = 0.05f;

glm::vec2 flat(const glm::vec3& v) { return {v.x, v.z}; }

float heading(const glm::vec3& a, const glm::vec3& b) { return std::atan2(b.x - a.x, b.z - a.z); }

float wrapAngle(float a) {
  while (a > glm::pi<float>()) a -= glm::two_pi<float>();
  while (a < -glm::pi<float>()) a += glm::two_pi<float>();
  return a;
}

}  // namespace

DrivePath::DrivePath(const std::vector<glm::vec3>& points) {
  for (const glm::vec3& p : points) {
    if (!points_.empty() && glm::length(flat(p) - flat(points_.back())) < kMinPiece) continue;
    dist_.push_back(points_.empty() ? 0.0f
                                    : dist_.back() + glm::length(flat(p) - flat(points_.back())));
    points_.push_back(p);
  }
}

std::size_t DrivePath::pieceAt(float s) const {
  if (points_.size() < 2) return 0;
  auto it = std::upper_bound(dist_.begin(), dist_.end(), s);
  std::size_t i = it == dist_.begin() ? 0 : static_cast<std::size_t>(it - dist_.begin()) - 1;
  return std::min(i, points_.size() - 2);
}

glm::vec3 DrivePath::pointAt(float s) const {
  if (points_.empty()) return glm::vec3(0.0f);
  if (points_.size() == 1 || s <= 0) return points_.front();
  const std::size_t i = pieceAt(s);
  const float len = dist_[i + 1] - dist_[i];
  const float t = (s - dist_[i]) / len;  // beyond 1 on the last piece
  return points_[i] + (points_[i + 1] - points_[i]) * t;
}

glm::vec3 DrivePath::directionAt(float s) const {
  if (points_.size() < 2) return {0, 0, 1};
  const std::size_t i = pieceAt(s);
  glm::vec3 d = points_[i + 1] - points_[i];
  d.y = 0;
  return glm::normalize(d);
}

DrivePath::Projection DrivePath::project(const glm::vec3& p, float from, float to) const {
  Projection best;
  if (points_.size() < 2) {
    if (!points_.empty()) best.point = points_.front();
    return best;
  }
  float bestD2 = INFINITY;
  const std::size_t first = pieceAt(from), last = pieceAt(to);
  const glm::vec2 q = flat(p);
  for (std::size_t i = first; i <= last; ++i) {
    const glm::vec2 a = flat(points_[i]), b = flat(points_[i + 1]);
    const glm::vec2 ab = b - a;
    const float len = dist_[i + 1] - dist_[i];
    float t = glm::dot(q - a, ab) / (len * len);
    const bool lastPiece = i + 2 == points_.size();
    t = std::max(t, 0.0f);
    if (!lastPiece) t = std::min(t, 1.0f);
    const glm::vec2 c = a + ab * t;
    const float d2 = glm::dot(q - c, q - c);
    if (d2 < bestD2) {
      bestD2 = d2;
      best.s = dist_[i] + len * t;
      best.point = points_[i] + (points_[i + 1] - points_[i]) * t;
      const glm::vec2 dir = ab / len;
      best.offset = glm::dot(q - c, glm::vec2(dir.y, -dir.x));
    }
  }
  return best;
}

float DrivePath::turnAngle(float s, float span) const {
  if (points_.size() < 3) return 0;
  const float end = s + span;
  std::size_t i = pieceAt(std::max(s, 0.0f));
  float total = 0;
  float h = heading(points_[i], points_[i + 1]);
  for (++i; i + 1 < points_.size() && dist_[i] < end; ++i) {
    const float next = heading(points_[i], points_[i + 1]);
    total += std::abs(wrapAngle(next - h));
    h = next;
  }
  return total;
}

namespace {

// Vertices turning by less than this are part of a straight.
constexpr float kBendVertex = 0.05f;  // radians, about 3 degrees
// A bend is a run of turning vertices no farther apart than this.
constexpr float kBendGap = 3.0f;
// Bends turning by more than this (nearly right round) are left as they are.
constexpr float kMaxRounded = 2.6f;  // radians, about 150 degrees
// Of the straight between two bends, each may take at most this share.
constexpr float kShare = 0.5f;

float cross2(glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; }

struct Bend {
  std::size_t first, last;  // turning vertices
  glm::vec2 in, out;        // unit directions before and after
  glm::vec2 vertex;         // where the straights either side meet
  float turn;               // radians, signed (+ to the left on the ground)
  float tangent = 0;        // arc's start and end from the vertex, 0: left as it is
};

}  // namespace

std::vector<glm::vec3> roundCorners(const std::vector<glm::vec3>& input, float radius,
                                    float minTurn) {
  // Repeated points would give no direction.
  std::vector<glm::vec3> p;
  for (const glm::vec3& q : input)
    if (p.empty() || glm::length(flat(q) - flat(p.back())) >= kMinPiece) p.push_back(q);
  if (p.size() < 3 || radius <= 0) return input;
  auto dir = [&](std::size_t i) { return glm::normalize(flat(p[i + 1]) - flat(p[i])); };

  std::vector<Bend> bends;
  for (std::size_t i = 1; i + 1 < p.size();) {
    const float t = wrapAngle(heading(p[i - 1], p[i]) - heading(p[i], p[i + 1]));
    if (std::abs(t) < kBendVertex) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j + 2 < p.size() && glm::length(flat(p[j + 1]) - flat(p[j])) < kBendGap) {
      const float u = wrapAngle(heading(p[j], p[j + 1]) - heading(p[j + 1], p[j + 2]));
      if (std::abs(u) < kBendVertex || (u > 0) != (t > 0)) break;
      ++j;
    }
    Bend b{i, j, dir(i - 1), dir(j), {}, 0};
    b.turn = std::atan2(cross2(b.in, b.out), glm::dot(b.in, b.out));
    const float denom = cross2(b.in, b.out);
    if (std::abs(b.turn) >= minTurn && std::abs(b.turn) <= kMaxRounded && std::abs(denom) > 1e-4f) {
      // p[i-1] + in * a = p[j+1] - out * c
      const glm::vec2 d = flat(p[j + 1]) - flat(p[i - 1]);
      const float a = cross2(d, b.out) / denom;
      b.vertex = flat(p[i - 1]) + b.in * a;
      bends.push_back(b);
    }
    i = j + 1;
  }
  if (bends.empty()) return input;

  // How far each arc may reach along the straights: its share of the room to the next bend's
  // vertex (or all of it to the path's ends), never back past the vertex before the bend.
  for (std::size_t k = 0; k < bends.size(); ++k) {
    Bend& b = bends[k];
    const float before = glm::length(b.vertex - (k == 0 ? flat(p.front()) : bends[k - 1].vertex)) *
                         (k == 0 ? 1.0f : kShare);
    const float after =
        glm::length((k + 1 == bends.size() ? flat(p.back()) : bends[k + 1].vertex) - b.vertex) *
        (k + 1 == bends.size() ? 1.0f : kShare);
    const float half = std::tan(std::abs(b.turn) * 0.5f);
    float tangent = std::min({radius * half, before, after});
    // The bend as it was: the arc through its first and last vertex.
    const float was = glm::length(b.vertex - flat(p[b.first])) +
                      glm::length(flat(p[b.last]) - b.vertex);
    if (tangent <= was * 0.5f + 0.1f) tangent = 0;  // no wider than it was: left alone
    b.tangent = tangent;
  }

  std::vector<glm::vec3> out;
  std::size_t next = 0;  // the first input point not yet dealt with
  for (const Bend& b : bends) {
    if (b.tangent <= 0) continue;
    const glm::vec2 start = b.vertex - b.in * b.tangent, end = b.vertex + b.out * b.tangent;
    // Points before the arc's start stay (those of bends left alone among them); those on the
    // straight from there to its end go.
    std::size_t stop = b.first;
    while (stop > next && glm::dot(flat(p[stop - 1]) - start, b.in) >= 0) --stop;
    for (; next < stop; ++next) out.push_back(p[next]);
    const float y0 = p[b.first - 1].y, y1 = p[b.last + 1].y;
    const float r = b.tangent / std::tan(std::abs(b.turn) * 0.5f);
    const glm::vec2 left{-b.in.y, b.in.x};  // on the ground, + turn is towards here
    const glm::vec2 centre = start + left * (b.turn > 0 ? r : -r);
    const int steps = std::max(2, static_cast<int>(std::ceil(std::abs(b.turn) * r / 1.0f)));
    for (int k = 0; k <= steps; ++k) {
      const float f = static_cast<float>(k) / static_cast<float>(steps);
      const float a = b.turn * f;
      const glm::vec2 from = start - centre;
      const glm::vec2 q{from.x * std::cos(a) - from.y * std::sin(a),
                        from.x * std::sin(a) + from.y * std::cos(a)};
      const glm::vec2 at = centre + q;
      out.emplace_back(at.x, y0 + (y1 - y0) * f, at.y);
    }
    next = std::max(next, b.last + 1);
    while (next < p.size() && glm::dot(flat(p[next]) - end, b.out) <= 0) ++next;
  }
  for (; next < p.size(); ++next) out.push_back(p[next]);
  return out;
}

}  // namespace cb
