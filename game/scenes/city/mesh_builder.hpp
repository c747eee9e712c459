#pragma once
// Writes flat-shaded pieces of static scenery into one mesh: quads and boxes straight into the
// vertex lists, anything else through the engine's MeshMerger. Vertex colours carry each piece's
// colour and emission its glow at night, so one white material draws the whole bake.

#include <glm/glm.hpp>

#include "engine/render/mesh.hpp"
#include "engine/render/mesh_merger.hpp"

namespace game::city {

// A place and its axes: +z forward, +x right, +y up. Pieces are given in its local metres.
struct Frame {
  glm::vec3 origin{0.0f};
  glm::vec3 forward{0, 0, 1};
  glm::vec3 right{1, 0, 0};

  // Standing at `origin` facing `headingDegrees` about y (0 = +z, 90 = +x).
  static Frame at(glm::vec3 origin, float headingDegrees);
  glm::vec3 point(float x, float y, float z) const {
    return origin + right * x + glm::vec3(0, y, 0) + forward * z;
  }
  glm::vec3 point(glm::vec3 p) const { return point(p.x, p.y, p.z); }
  glm::vec3 direction(glm::vec3 d) const {
    return right * d.x + glm::vec3(0, d.y, 0) + forward * d.z;
  }
  glm::mat4 matrix() const;
};

// The faces of an axis-aligned box, for leaving out those that rest on something or meet a
// neighbour and so are never seen.
enum BoxFace : unsigned {
  kFaceTop = 1,
  kFacePosZ = 2,
  kFaceNegZ = 4,
  kFacePosX = 8,
  kFaceNegX = 16,
  kFaceBottom = 32,
  kFacesAll = 63,
  kFacesNoBottom = kFacesAll & ~kFaceBottom,
};

class MeshBuilder {
 public:
  // Corners counter-clockwise seen from the front.
  void quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec4 color,
            float emission = 0);
  // A triangle (counter-clockwise seen from the front) with its own glow at each corner.
  void triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec4 color, glm::vec3 emission);
  // A flat rectangle facing up at height y, from (x0, z0) to (x1, z1).
  void floor(float x0, float z0, float x1, float z1, float y, glm::vec4 color, float emission = 0);
  // An axis-aligned box by centre and size; the top may differ in colour from the sides.
  void box(glm::vec3 centre, glm::vec3 size, glm::vec4 color, float emission = 0);
  void box(glm::vec3 centre, glm::vec3 size, glm::vec4 side, glm::vec4 top, float emission = 0,
           unsigned faces = kFacesAll);
  // A box in a frame: centre and size in the frame's local axes, `faces` named by those axes
  // (top up, +z forward, +x right).
  void box(const Frame& f, glm::vec3 centre, glm::vec3 size, glm::vec4 color, float emission = 0,
           unsigned faces = kFacesAll);
  // Any mesh placed by a transform, tinted.
  void add(const cb::Mesh& mesh, const glm::mat4& transform, glm::vec4 tint = {1, 1, 1, 1},
           float emission = 0);

  bool empty() const;
  std::size_t vertexCount() const;
  // The baked mesh; the builder starts empty again.
  cb::Mesh build(const char* name = "Merged");

 private:
  void flush();
  cb::Mesh loose_;
  cb::MeshMerger merger_;
  bool anyEmission_ = false;
};

}  // namespace game::city
