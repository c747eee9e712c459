#pragma once
// Whether rain falls in this level, decided once as the level loads: an even chance of the full
// rain; otherwise a weak device gets the light rain and any other device none.

#include "engine/core/behaviour.hpp"
#include "engine/core/scene_object.hpp"

namespace game {

class rainParticleHandler : public cb::Behaviour {
 public:
  cb::Ref<cb::SceneObject> lowEndParticle;   // fewer particles, for weak devices
  cb::Ref<cb::SceneObject> highEndParticle;  // the full rain

  void awake() override;
  void describe(cb::Fields& f) override;
};

}  // namespace game
