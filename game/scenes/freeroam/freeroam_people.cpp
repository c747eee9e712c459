/*
 * Turns the trip rider into a free-roam person: it builds the rider, removes the trip's parts and
 * swaps the animator's graph. A part the rider lacks is passed over.
 */
#include "game/scenes/freeroam/freeroam_people.hpp"

#include "engine/anim/animator.hpp"
#include "engine/core/engine.hpp"
#include "game/level/customer_pick_up.hpp"
#include "game/level/getting_into_car.hpp"
#include "game/scenes/freeroam/freeroam_animations.hpp"
#include "game/scenes/rider/rider_builder.hpp"

namespace game {

cb::SceneObject& buildFreeRoamPerson(cb::Scene& scene, std::uint32_t seed, const char* name) {
  cb::SceneObject& person = buildRider(scene, seed);
  person.name = name;
  // The trip's boarding and pick-up zone are not part of free roaming.
  if (auto* trip = person.get<GettingIntoCar>()) {
    // Disabled before it is destroyed, so it does nothing more even if the removal comes later.
    trip->setEnabled(false);
    scene.engine().destroy(*trip);
  }
  if (cb::SceneObject* zone = person.find("PickUpZone")) {
    zone->setActive(false);
    scene.engine().destroy(*zone);
  }
  if (auto* animator = person.get<cb::Animator>())
    animator->controller = freeRoamPersonController();
  return person;
}

}  // namespace game
