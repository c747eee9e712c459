#pragma once
// The one route the guidance on the road follows, whichever guide draws it (the route line to a
// bus stop, the trip's arrows to a bay): from just ahead of the bus's nose to the target, over
// the traffic lanes in their own direction when the scene has them, so it keeps to the bus's side
// of the road and turns from the proper lane. Without lanes (or off them: the bus across a lane,
// the target far from any) it is the drivable navmesh's shortest path. The same start and target
// always give the same route, so the two guides agree whenever they show the same place.

#include <glm/glm.hpp>
#include <vector>

#include "engine/core/scene_object.hpp"
#include "engine/nav/nav_path.hpp"

namespace cb {
class Engine;
}

namespace game {

struct GuidanceStart {
  glm::vec3 position{0};
  glm::vec3 forward{0};  // zero: any way
  float ahead = 0;       // metres of the route left out at its start (under the bus)
};

// The start of a route from a vehicle: where it stands, the way it faces, and as far as its nose
// reaches in front of it (its drawn parts), plus a little room.
GuidanceStart vehicleStart(const cb::SceneObject& vehicle);

// Corners of the route, straight runs merged into one segment; status Failed when none is found.
// A target within the start's `ahead` (under the bus) gives the target twice: nothing to draw.
cb::NavPath guidanceRoute(cb::Engine& engine, const GuidanceStart& from, const glm::vec3& to);

// The route's geometry, apart for tests: draws a lane change (a short sideways step between runs
// the same way) as a slant, leaves the first `ahead` metres out (keeping at least a short last
// stretch) and merges points lying within `tolerance` of a straight run.
std::vector<glm::vec3> easeLaneChanges(const std::vector<glm::vec3>& points);
std::vector<glm::vec3> trimRouteStart(const std::vector<glm::vec3>& points, float ahead);
std::vector<glm::vec3> mergeStraightRuns(const std::vector<glm::vec3>& points, float tolerance);

}  // namespace game
