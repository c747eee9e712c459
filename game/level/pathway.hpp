#pragma once
// The guidance arrows of the rider trip: DrawPath lays a row of arrows on the road along the
// guidance route between two points (the one the route line follows: guidance_route.hpp), one
// arrow per segment, and keeps it for the cut-scene camera. One per gameplay scene, reached
// through This.

#include <glm/glm.hpp>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/routine.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/nav/nav_agent.hpp"
#include "engine/nav/nav_path.hpp"
#include "game/play/guidance_route.hpp"
#include "packages/arrows/arrow_drawer.hpp"

namespace game {

class Pathway : public cb::Behaviour {
 public:
  cb::Ref<cb::ArrowDrawer> arrowobj;  // the template arrow, copied once per segment
  std::vector<cb::Ref<cb::SceneObject>> arrows;
  cb::Ref<cb::NavAgent> agent;
  glm::vec3 PreviousPosition{0};
  cb::NavPath path;

  static inline cb::Ref<Pathway> This;

  // Removes the old arrows, waits 1 s, finds the path and lays the new ones. Callers start it as
  // a routine of their own behaviour: Pathway::This->DrawPath(a, b).
  cb::Routine DrawPath(glm::vec3 StartPoint, glm::vec3 Target);
  void removearrow();

  void awake() override;
  void onDestroy() override;
  void describe(cb::Fields& f) override;

 private:
  GuidanceStart startFrom(const glm::vec3& point) const;
  bool warnedNoTemplate_ = false;
};

}  // namespace game
