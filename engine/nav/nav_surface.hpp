#pragma once
// Marks part of a scene object as ground for navigation: its triangles, in the object's local
// space, go into the scene's drivable and/or walkable mesh when the scene loads. Area 0 makes the
// triangles solid: they block what lies under them (a bus shelter over the pavement).

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/nav/nav_geometry.hpp"

namespace cb {

class NavSurface : public Behaviour {
 public:
  bool drivable = true;
  bool walkable = false;
  int area = kNavAreaDefault;       // 0..15, see nav_path.hpp
  std::vector<glm::vec3> vertices;  // local space
  std::vector<int> indices;         // three per triangle, counter-clockwise seen from above

  // Replace the triangles with one quad (corners in either order around it).
  void setQuad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d);
  // Replace the triangles with the top face of an axis-aligned box given by centre and size.
  void setBoxTop(const glm::vec3& centre, const glm::vec3& size);
  // Replace the triangles with all six faces of a box, for solids (area 0).
  void setBox(const glm::vec3& centre, const glm::vec3& size);
  void addQuad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d);

  // Adds the triangles in world space. False, with the reason, when the lists do not fit
  // together or the area is out of range; nothing is added then.
  bool appendWorld(NavGeometry& geometry, std::string& why) const;

  void describe(Fields& f) override;
};

}  // namespace cb
