#pragma once
// A crowd on an area (a pavement slab, a plaza): at start it scatters up to `numPoints` points
// over the area's surface, puts a copy of `ObjectToSpawn` one unit above each, in a random
// clothes colour, and keeps the points for them to walk between. Points are drawn in twice the
// area's box (about its centre), so an area should be half the size of the ground it stands for.
// Switching the spawner's object on or off switches its walkers with it.

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/behaviour.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/physics/collider.hpp"

namespace game {

class SpawnPedestrian : public cb::Behaviour {
 public:
  float surfaceHigh = 1;
  float surfaceOffset = 1;
  std::vector<glm::vec3> PointsToMove;
  int numPoints = 100;
  int maxIterations = 1000;
  cb::Ref<cb::SceneObject> ObjectToSpawn;
  bool isTerrainArea = false;
  cb::Ref<cb::Collider> m_collider;
  float bboxScale = 1;
  std::vector<cb::Ref<cb::SceneObject>> SpawnPedestrianList;

  // The first point on a surface above or below `r`, probing along the area's up.
  bool findSurface(const glm::vec3& r, glm::vec3& out) const;
  void generate();

  void start() override;
  void onEnable() override;
  void onDisable() override;
  void describe(cb::Fields& f) override;

 private:
  void showWalkers(bool shown);
};

}  // namespace game
