#include "engine/render/mesh_shapes.hpp"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace cb {

namespace {

// Appends flat faces; every face gets its own vertices so its normal is its plane's.
class FaceBuilder {
 public:
  explicit FaceBuilder(const glm::vec4& color) : color_(color) {}

  // Turned if need be so its front faces away from the origin (the shapes here are convex).
  void outwardTriangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec2 ta, glm::vec2 tb,
                       glm::vec2 tc) {
    glm::vec3 n = glm::cross(b - a, c - a);
    if (glm::length(n) < 1e-12f) return;  // degenerate, at a pole
    if (glm::dot(n, a + b + c) < 0) {
      std::swap(b, c);
      std::swap(tb, tc);
    }
    triangle(a, b, c, ta, tb, tc);
  }

  // A quad seen from outside: `right` and `up` span it from its centre as a viewer facing it
  // sees them.
  void quad(const glm::vec3& centre, const glm::vec3& right, const glm::vec3& up) {
    // In this left-handed world a viewer's right × up points away from them, so the corners go
    // up first, then right, for the front to face the viewer.
    glm::vec3 p0 = centre - right - up, p1 = centre - right + up, p2 = centre + right + up,
              p3 = centre + right - up;
    triangle(p0, p1, p2, {0, 0}, {0, 1}, {1, 1});
    triangle(p0, p2, p3, {0, 0}, {1, 1}, {1, 0});
  }

  Mesh finish() {
    mesh_.recalculateBounds();
    return std::move(mesh_);
  }

 private:
  void triangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, glm::vec2 ta,
                glm::vec2 tb, glm::vec2 tc) {
    glm::vec3 n = glm::normalize(glm::cross(b - a, c - a));
    auto base = static_cast<std::uint32_t>(mesh_.positions.size());
    const glm::vec3 p[3] = {a, b, c};
    const glm::vec2 t[3] = {ta, tb, tc};
    for (int i = 0; i < 3; ++i) {
      mesh_.positions.push_back(p[i]);
      mesh_.normals.push_back(n);
      mesh_.uvs.push_back(t[i]);
      mesh_.colors.push_back(color_);
      mesh_.indices.push_back(base + static_cast<std::uint32_t>(i));
    }
  }

  glm::vec4 color_;
  Mesh mesh_;
};

// A ring of `segments` points around y at height y.
glm::vec3 ringPoint(float radius, float y, int i, int segments) {
  float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
  return {radius * std::cos(a), y, radius * std::sin(a)};
}

// A surface of revolution from a profile of (radius, y) pairs, bottom to top.
Mesh revolve(const std::vector<glm::vec2>& profile, int segments, const glm::vec4& color,
             bool capEnds) {
  FaceBuilder f(color);
  segments = std::max(segments, 3);
  float totalHeight = profile.back().y - profile.front().y;
  auto v = [&](float y) { return totalHeight > 0 ? (y - profile.front().y) / totalHeight : 0.0f; };
  for (std::size_t k = 0; k + 1 < profile.size(); ++k) {
    auto [r0, y0] = std::pair{profile[k].x, profile[k].y};
    auto [r1, y1] = std::pair{profile[k + 1].x, profile[k + 1].y};
    for (int i = 0; i < segments; ++i) {
      float u0 = static_cast<float>(i) / segments, u1 = static_cast<float>(i + 1) / segments;
      glm::vec3 a = ringPoint(r0, y0, i, segments), b = ringPoint(r0, y0, i + 1, segments);
      glm::vec3 c = ringPoint(r1, y1, i + 1, segments), d = ringPoint(r1, y1, i, segments);
      f.outwardTriangle(a, b, c, {u0, v(y0)}, {u1, v(y0)}, {u1, v(y1)});
      f.outwardTriangle(a, c, d, {u0, v(y0)}, {u1, v(y1)}, {u0, v(y1)});
    }
  }
  if (capEnds) {
    for (const glm::vec2& end : {profile.front(), profile.back()}) {
      glm::vec3 centre(0, end.y, 0);
      for (int i = 0; i < segments; ++i) {
        glm::vec3 a = ringPoint(end.x, end.y, i, segments),
                  b = ringPoint(end.x, end.y, i + 1, segments);
        auto uv = [&](const glm::vec3& p) {
          return glm::vec2(0.5f + 0.5f * p.x / end.x, 0.5f + 0.5f * p.z / end.x);
        };
        f.outwardTriangle(centre, a, b, {0.5f, 0.5f}, uv(a), uv(b));
      }
    }
  }
  return f.finish();
}

}  // namespace

Mesh makeBox(const glm::vec3& size, const glm::vec4& color) {
  FaceBuilder f(color);
  glm::vec3 h = size * 0.5f;
  const glm::vec3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
  // For each face: its normal and "up" as a viewer facing it sees them; right = normal × up.
  struct Face {
    glm::vec3 normal, up;
  };
  const Face faces[] = {{x, y}, {-x, y}, {z, y}, {-z, y}, {y, z}, {-y, -z}};
  for (const auto& face : faces) {
    glm::vec3 right = glm::cross(face.normal, face.up);
    f.quad(face.normal * h, right * h, face.up * h);
  }
  Mesh m = f.finish();
  m.name = "Box";
  return m;
}

Mesh makePlane(const glm::vec2& size, int subdivisions, const glm::vec4& color) {
  FaceBuilder f(color);
  int n = std::max(subdivisions, 1);
  glm::vec2 cell = size / static_cast<float>(n);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      glm::vec2 lo = -size * 0.5f + cell * glm::vec2(i, j);
      glm::vec3 centre(lo.x + cell.x * 0.5f, 0, lo.y + cell.y * 0.5f);
      // Seen from above with +z up the screen, +x is to the right.
      f.quad(centre, {cell.x * 0.5f, 0, 0}, {0, 0, cell.y * 0.5f});
    }
  Mesh out = f.finish();
  // Texture coordinates across the whole plane, not per cell.
  for (std::size_t k = 0; k < out.positions.size(); ++k)
    out.uvs[k] = {out.positions[k].x / size.x + 0.5f, out.positions[k].z / size.y + 0.5f};
  out.name = "Plane";
  return out;
}

Mesh makeCylinder(float radius, float height, int segments, const glm::vec4& color) {
  Mesh m = revolve({{radius, -height * 0.5f}, {radius, height * 0.5f}}, segments, color, true);
  m.name = "Cylinder";
  return m;
}

Mesh makeSphere(float radius, int segments, int rings, const glm::vec4& color) {
  rings = std::max(rings, 2);
  std::vector<glm::vec2> profile;
  for (int k = 0; k <= rings; ++k) {
    float a = -glm::half_pi<float>() + glm::pi<float>() * static_cast<float>(k) / rings;
    profile.push_back({radius * std::cos(a), radius * std::sin(a)});
  }
  profile.front().x = profile.back().x = 0;
  Mesh m = revolve(profile, segments, color, false);
  m.name = "Sphere";
  return m;
}

Mesh makeCapsule(float radius, float height, int segments, int capRings, const glm::vec4& color) {
  capRings = std::max(capRings, 1);
  float half = std::max(height * 0.5f - radius, 0.0f);
  std::vector<glm::vec2> profile;
  for (int k = 0; k <= capRings; ++k) {
    float a = -glm::half_pi<float>() + glm::half_pi<float>() * static_cast<float>(k) / capRings;
    profile.push_back({radius * std::cos(a), -half + radius * std::sin(a)});
  }
  for (int k = 0; k <= capRings; ++k) {
    float a = glm::half_pi<float>() * static_cast<float>(k) / capRings;
    profile.push_back({radius * std::cos(a), half + radius * std::sin(a)});
  }
  profile.front().x = profile.back().x = 0;
  Mesh m = revolve(profile, segments, color, false);
  m.name = "Capsule";
  return m;
}

}  // namespace cb
