/*
 * Turns quads and boxes into a component's local triangle lists, and adds those lists to
 * navigation geometry in world space. The setters replace what was there while addQuad appends to
 * it. Since the lists are public and also go through describe, appendWorld checks them afresh
 * before it touches the target geometry.
 */
#include "engine/nav/nav_surface.hpp"

#include "engine/core/scene_object.hpp"

namespace cb {

void NavSurface::setQuad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                         const glm::vec3& d) {
  vertices.clear();
  indices.clear();
  addQuad(a, b, c, d);
}

void NavSurface::addQuad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                         const glm::vec3& d) {
  NavGeometry quad;
  quad.addQuad(a, b, c, d);
  // Taken before the insert, because the quad's own indices count from its first vertex: with 4
  // vertices already here, its index 2 becomes 6.
  int base = static_cast<int>(vertices.size());
  vertices.insert(vertices.end(), quad.vertices.begin(), quad.vertices.end());
  for (auto i : quad.indices) indices.push_back(base + static_cast<int>(i));
}

void NavSurface::setBoxTop(const glm::vec3& centre, const glm::vec3& size) {
  glm::vec3 h = size * 0.5f;
  float y = centre.y + h.y;
  setQuad({centre.x - h.x, y, centre.z - h.z}, {centre.x + h.x, y, centre.z - h.z},
          {centre.x + h.x, y, centre.z + h.z}, {centre.x - h.x, y, centre.z + h.z});
}

void NavSurface::setBox(const glm::vec3& centre, const glm::vec3& size) {
  glm::vec3 lo = centre - size * 0.5f, hi = centre + size * 0.5f;
  // Corners 0 to 3 go round the bottom and corner i + 4 lies straight above corner i; the index
  // list below relies on this order.
  vertices = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z},
              {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
  // Outward faces: bottom, top, then the four sides.
  indices = {0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6, 0, 4, 5, 0, 5, 1,
             1, 5, 6, 1, 6, 2, 2, 6, 7, 2, 7, 3, 3, 7, 4, 3, 4, 0};
}

bool NavSurface::appendWorld(NavGeometry& geometry, std::string& why) const {
  if (area < 0 || area > kNavAreaMax) {
    why = "area " + std::to_string(area) + " is outside 0..15";
    return false;
  }
  if (indices.size() % 3 != 0) {
    why = "the index count is not a multiple of three";
    return false;
  }
  // The indices are signed here, so a negative one has to be caught before the copy into
  // NavGeometry.
  for (int i : indices)
    if (i < 0 || static_cast<std::size_t>(i) >= vertices.size()) {
      why = "index " + std::to_string(i) + " is outside the vertices";
      return false;
    }
  NavGeometry local;
  local.vertices = vertices;
  local.indices.assign(indices.begin(), indices.end());
  // One area per triangle, not per index: a box's 36 indices give 12 entries.
  local.areas.assign(indices.size() / 3, static_cast<NavArea>(area));
  geometry.append(local, object().localToWorld());
  return true;
}

void NavSurface::describe(Fields& f) {
  f.field("drivable", drivable);
  f.field("walkable", walkable);
  f.field("area", area);
  f.field("vertices", vertices);
  f.field("indices", indices);
}

}  // namespace cb
