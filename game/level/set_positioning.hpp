#pragma once
// Puts its object where `orginalpasserger` stands, once, when the object is created (a seated
// rider copy taking the place of the one that walked in).

#include "engine/core/behaviour.hpp"
#include "engine/core/scene_object.hpp"

namespace game {

class setposiotning : public cb::Behaviour {
 public:
  cb::Ref<cb::SceneObject> orginalpasserger;

  void awake() override;
  void describe(cb::Fields& f) override;
};

}  // namespace game
