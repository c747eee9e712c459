#pragma once
// Moves its object along a path of the scene's navmesh at a steady speed of scaled time, turning
// to face where it goes. Disabling the behaviour halts it on the spot and keeps its path;
// enabling it again carries on. A destination asked for before the scene's meshes exist is
// looked up on the first frame after they do.

#include <glm/glm.hpp>

#include "engine/core/behaviour.hpp"
#include "engine/core/event.hpp"
#include "engine/nav/nav_path.hpp"

namespace cb {

class NavAgent : public Behaviour {
 public:
  NavKind kind = NavKind::Walkable;
  float speed = 1.4f;             // metres per second
  float turnSpeed = 360.0f;       // degrees per second; 0 turns at once
  float stoppingDistance = 0.0f;  // arrives this near the last corner
  bool faceMovement = true;
  int areaMask = kNavAllAreas;
  Event<> arrived;

  // False when no path leads anywhere (no mesh, or the agent is off it). A Partial path is
  // followed to its end.
  bool setDestination(const glm::vec3& target);
  // Follows a path found elsewhere (the route line's, say).
  void setPath(NavPath path);
  void resetPath();
  // A stopped agent keeps its path and goes on when let go.
  void setStopped(bool stopped) { stopped_ = stopped; }
  // Not moving: stopped on request, arrived, or nothing to follow.
  bool isStopped() const { return stopped_ || !hasPath(); }
  bool hasPath() const { return next_ < path_.corners.size(); }
  bool pathPending() const { return pending_; }
  NavPathStatus pathStatus() const { return path_.status; }
  const NavPath& path() const { return path_; }
  glm::vec3 destination() const { return destination_; }
  // The corner it heads for now (its own position when it has no path).
  glm::vec3 steeringTarget() const;
  // Along the corners still ahead; 0 without a path.
  float remainingDistance() const;

  void update() override;
  void describe(Fields& f) override;

 private:
  bool computePath();
  void turnTowards(const glm::vec3& direction, float dt);

  NavPath path_;
  std::size_t next_ = 0;
  glm::vec3 destination_{0.0f};
  bool stopped_ = false;
  bool pending_ = false;
  bool warned_ = false;
};

}  // namespace cb
