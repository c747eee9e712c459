/*
 * Gathers flat-coloured pieces in one loose mesh and hands them in batches to a merger, which also
 * takes ready-made meshes directly. Floors and boxes are broken into quads, so winding, normals
 * and batching are settled in one place, with triangles alone written separately. A flag shared by
 * both routes remembers whether something glows, and the final bake uses it to keep or drop the
 * emission list.
 */
#include "game/scenes/city/mesh_builder.hpp"

#include <glm/gtc/matrix_transform.hpp>

namespace game::city {

// Heading 90 gives forward (1, 0, 0) and right (0, 0, -1). Right, up and forward keep the same
// handedness at every heading, so a piece's winding survives the turn.
Frame Frame::at(glm::vec3 origin, float headingDegrees) {
  float h = glm::radians(headingDegrees);
  Frame f;
  f.origin = origin;
  f.forward = {std::sin(h), 0, std::cos(h)};
  f.right = {std::cos(h), 0, -std::sin(h)};
  return f;
}

// The columns are the images of local x, y and z, then the origin, so the matrix maps a point just
// as point() does.
glm::mat4 Frame::matrix() const {
  glm::mat4 m(1.0f);
  m[0] = glm::vec4(right, 0);
  m[1] = glm::vec4(0, 1, 0, 0);
  m[2] = glm::vec4(forward, 0);
  m[3] = glm::vec4(origin, 1);
  return m;
}

void MeshBuilder::quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec4 color,
                       float emission) {
  // The normal comes from a, b and c alone, so d has to lie in their plane for the shading to be
  // right.
  glm::vec3 n = glm::cross(b - a, c - a);
  float len = glm::length(n);
  // Corners in a line or on one spot give a zero cross product; up stands in, since dividing by
  // zero length would put NaN in the normals.
  n = len > 0 ? n / len : glm::vec3(0, 1, 0);
  auto base = static_cast<std::uint32_t>(loose_.positions.size());
  for (const glm::vec3& p : {a, b, c, d}) {
    loose_.positions.push_back(p);
    loose_.normals.push_back(n);
    loose_.colors.push_back(color);
    loose_.emission.push_back(emission);
  }
  if (emission > 0) anyEmission_ = true;
  loose_.indices.insert(loose_.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  // Checked only once the indices are in, so a quad is never split between two batches.
  if (loose_.positions.size() > 60000) flush();
}

void MeshBuilder::triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec4 color,
                           glm::vec3 emission) {
  glm::vec3 n = glm::cross(b - a, c - a);
  float len = glm::length(n);
  n = len > 0 ? n / len : glm::vec3(0, 1, 0);
  auto base = static_cast<std::uint32_t>(loose_.positions.size());
  const glm::vec3 corners[3] = {a, b, c};
  for (int i = 0; i < 3; ++i) {
    loose_.positions.push_back(corners[i]);
    loose_.normals.push_back(n);
    loose_.colors.push_back(color);
    // The vector is indexed by corner: x glows at a, y at b and z at c.
    loose_.emission.push_back(emission[i]);
  }
  if (emission.x > 0 || emission.y > 0 || emission.z > 0) anyEmission_ = true;
  loose_.indices.insert(loose_.indices.end(), {base, base + 1, base + 2});
}

void MeshBuilder::floor(float x0, float z0, float x1, float z1, float y, glm::vec4 color,
                        float emission) {
  // With just one axis reversed the winding would flip and the floor would face down.
  if (x1 < x0) std::swap(x0, x1);
  if (z1 < z0) std::swap(z0, z1);
  // Counter-clockwise seen from above (+y) with x east and z north: west-south, west-north, ...
  quad({x0, y, z0}, {x0, y, z1}, {x1, y, z1}, {x1, y, z0}, color, emission);
}

void MeshBuilder::box(glm::vec3 centre, glm::vec3 size, glm::vec4 color, float emission) {
  box(centre, size, color, color, emission);
}

void MeshBuilder::box(glm::vec3 c, glm::vec3 s, glm::vec4 side, glm::vec4 top, float emission,
                      unsigned faces) {
  glm::vec3 lo = c - s * 0.5f, hi = c + s * 0.5f;
  glm::vec3 p000{lo.x, lo.y, lo.z}, p100{hi.x, lo.y, lo.z}, p010{lo.x, hi.y, lo.z},
      p110{hi.x, hi.y, lo.z};
  glm::vec3 p001{lo.x, lo.y, hi.z}, p101{hi.x, lo.y, hi.z}, p011{lo.x, hi.y, hi.z},
      p111{hi.x, hi.y, hi.z};
  if (faces & kFaceTop) quad(p010, p011, p111, p110, top, emission);
  if (faces & kFacePosZ) quad(p001, p101, p111, p011, side, emission);
  if (faces & kFaceNegZ) quad(p100, p000, p010, p110, side, emission);
  if (faces & kFacePosX) quad(p101, p100, p110, p111, side, emission);
  if (faces & kFaceNegX) quad(p000, p001, p011, p010, side, emission);
  // Canopies and roofs are seen from below.
  if (faces & kFaceBottom) quad(p000, p100, p101, p001, side, emission);
}

void MeshBuilder::box(const Frame& f, glm::vec3 centre, glm::vec3 size, glm::vec4 color,
                      float emission, unsigned faces) {
  // The signs passed to p pick a corner: (-1, 1, -1) is left, top, back. The corners are turned
  // into world space before quad sees them, so the normals follow the frame without a transform of
  // their own.
  glm::vec3 h = size * 0.5f;
  auto p = [&](float sx, float sy, float sz) {
    return f.point(centre + glm::vec3(sx * h.x, sy * h.y, sz * h.z));
  };
  if (faces & kFaceTop)
    quad(p(-1, 1, -1), p(-1, 1, 1), p(1, 1, 1), p(1, 1, -1), color, emission);
  if (faces & kFacePosZ)
    quad(p(-1, -1, 1), p(1, -1, 1), p(1, 1, 1), p(-1, 1, 1), color, emission);
  if (faces & kFaceNegZ)
    quad(p(1, -1, -1), p(-1, -1, -1), p(-1, 1, -1), p(1, 1, -1), color, emission);
  if (faces & kFacePosX)
    quad(p(1, -1, 1), p(1, -1, -1), p(1, 1, -1), p(1, 1, 1), color, emission);
  if (faces & kFaceNegX)
    quad(p(-1, -1, -1), p(-1, -1, 1), p(-1, 1, 1), p(-1, 1, -1), color, emission);
  if (faces & kFaceBottom)
    quad(p(-1, -1, -1), p(1, -1, -1), p(1, -1, 1), p(-1, -1, 1), color, emission);
}

void MeshBuilder::add(const cb::Mesh& mesh, const glm::mat4& transform, glm::vec4 tint,
                      float emission) {
  // A mesh that brings an emission list counts as glowing even if its values are zero.
  if (emission > 0 || !mesh.emission.empty()) anyEmission_ = true;
  merger_.add(mesh, transform, tint, emission);
}

// Loose pieces are already in their final place, hence the identity transform.
void MeshBuilder::flush() {
  if (loose_.positions.empty()) return;
  merger_.add(loose_, glm::mat4(1.0f));
  loose_.clear();
}

bool MeshBuilder::empty() const { return loose_.positions.empty() && merger_.empty(); }

std::size_t MeshBuilder::vertexCount() const {
  return loose_.positions.size() + merger_.vertexCount();
}

cb::Mesh MeshBuilder::build(const char* name) {
  // Must come before the merge, or pieces still in the loose mesh would be left out of this bake.
  flush();
  cb::Mesh m = merger_.build();
  m.name = name;
  // Without a glowing piece the list would hold nothing but zeros, so it is dropped; the flag is
  // reset only after this test, ready for the next bake.
  if (!anyEmission_) m.emission.clear();
  anyEmission_ = false;
  return m;
}

}  // namespace game::city
