#include "game/scenes/city/city_colliders.hpp"

#include "engine/core/scene_object.hpp"
#include "engine/physics/box_collider.hpp"

namespace game::city {

cb::Behaviour* addBoxCollider(cb::SceneObject& o, glm::vec3 centre, glm::vec3 size, bool trigger) {
  auto* c = o.add<cb::BoxCollider>();
  c->center = centre;
  c->size = size;
  c->isTrigger = trigger;
  return c;
}

}  // namespace game::city
