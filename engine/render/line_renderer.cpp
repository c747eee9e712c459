/*
 * Turns a polyline into a flat strip of triangles with mitred corners and keeps the result until
 * its inputs change. The building is a free function without state; the component stores the
 * points and width it last built from and compares them on each request, so code may edit the
 * public fields without telling it. The cache is filled from a const method, and the reference it
 * returns follows later rebuilds.
 */
#include "engine/render/line_renderer.hpp"

#include <algorithm>
#include <cmath>

namespace cb {

namespace {
const glm::vec3 kUp(0, 1, 0);

// The horizontal direction to the right of travel along `dir` (left-handed: up × forward).
glm::vec3 rightOf(const glm::vec3& dir) {
  glm::vec3 r = glm::cross(kUp, dir);
  r.y = 0;
  float len = glm::length(r);
  // A vertical direction has no horizontal right, so +x stands in for it.
  return len > 1e-6f ? r / len : glm::vec3(1, 0, 0);
}
}  // namespace

Mesh buildRibbon(const std::vector<glm::vec3>& input, float width) {
  Mesh m;
  m.name = "Ribbon";
  std::vector<glm::vec3> pts;
  // Near-repeats of the last kept point are dropped, since normalizing a zero-length segment would
  // give NaN.
  for (const auto& p : input)
    if (pts.empty() || glm::length(p - pts.back()) > 1e-4f) pts.push_back(p);
  if (pts.size() < 2) return m;

  float half = width * 0.5f;
  float along = 0;
  for (std::size_t i = 0; i < pts.size(); ++i) {
    glm::vec3 in = i > 0 ? glm::normalize(pts[i] - pts[i - 1]) : glm::normalize(pts[1] - pts[0]);
    glm::vec3 out = i + 1 < pts.size() ? glm::normalize(pts[i + 1] - pts[i]) : in;
    glm::vec3 sideIn = rightOf(in), sideOut = rightOf(out);
    glm::vec3 miter = sideIn + sideOut;
    float ml = glm::length(miter);
    // At a full reversal the two sides cancel out, leaving no direction to normalize, so the
    // outgoing side is used.
    miter = ml > 1e-6f ? miter / ml : sideOut;
    // Keep the ribbon's width through a bend, but not beyond twice it at hairpins.
    float scale = 1.0f / std::max(glm::dot(miter, sideOut), 0.5f);
    if (i > 0) along += glm::length(pts[i] - pts[i - 1]);
    // With width 2 and a right-angle bend the dot is about 0.707, so each edge point lies 1.41
    // from the centre line and both straight parts stay 2 wide.
    glm::vec3 offset = miter * half * scale;
    m.positions.push_back(pts[i] - offset);
    m.positions.push_back(pts[i] + offset);
    m.uvs.push_back({0, along});
    m.uvs.push_back({1, along});
    m.normals.push_back(kUp);
    m.normals.push_back(kUp);
  }
  for (std::uint32_t i = 0; i + 1 < pts.size(); ++i) {
    std::uint32_t l0 = 2 * i, r0 = l0 + 1, l1 = l0 + 2, r1 = l0 + 3;
    // cross(l1 - l0, r1 - l0) points up for travel along +z with +x to the right.
    m.indices.insert(m.indices.end(), {l0, l1, r1, l0, r1, r0});
  }
  m.recalculateBounds();
  return m;
}

const MeshPtr& LineRenderer::ribbon() const {
  if (built_.width != width || built_.points != points) {
    Mesh m = buildRibbon(points, width);
    if (m.positions.empty()) {
      built_.mesh.reset();
    } else {
      // A freshly built mesh starts at version 1, so the count is carried over by hand; otherwise
      // a rebuild in the same Mesh object would look unchanged.
      std::uint64_t version = built_.mesh ? built_.mesh->version + 1 : 1;
      if (!built_.mesh) built_.mesh = std::make_shared<Mesh>();
      *built_.mesh = std::move(m);
      built_.mesh->version = version;
      built_.mesh->dynamic = true;
    }
    // Recorded even when there is no mesh, so a line too short to draw is not rebuilt on each
    // call.
    built_.points = points;
    built_.width = width;
  }
  return built_.mesh;
}

float LineRenderer::length() const {
  float total = 0;
  for (std::size_t i = 1; i < points.size(); ++i) total += glm::length(points[i] - points[i - 1]);
  return total;
}

void LineRenderer::describe(Fields& f) {
  f.field("points", points);
  f.field("width", width);
  f.field("color", color);
}

}  // namespace cb
