#pragma once
// The garage's records: one per bus (its model on the turntable, its colour variants, the
// materials a variant recolours) and one per colour variant. The garage stage builder fills
// them; MainMenuController holds them in `busesModels` (index = bus number).

#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/fields.hpp"
#include "engine/core/handle.hpp"
#include "engine/render/image.hpp"
#include "engine/render/material.hpp"

namespace cb {
class SceneObject;
}

namespace game {

struct busStaticsByColors {
  glm::vec4 busColors{1, 1, 1, 1};  // tint of every material in modelMaterials
  float powerValue = 0;
  float strengthValue = 0;
  float healthValue = 0;
  int price = 0;  // shown for every variant, charged for variants other than 0

  void describe(cb::Fields& f) {
    f.field("busColors", busColors);
    f.field("powerValue", powerValue);
    f.field("strengthValue", strengthValue);
    f.field("healthValue", healthValue);
    f.field("price", price);
  }
};

struct busesDetailsInMenu {
  cb::Ref<cb::SceneObject> model;  // only the current bus's model is active
  std::vector<busStaticsByColors> busStatics;
  // Shared with the gameplay bus of the same number, so a recolour here shows in play.
  std::vector<cb::MaterialPtr> modelMaterials;
  std::vector<cb::ImagePtr> textureOfModel;  // per variant; null where the variant is a tint

  void describe(cb::Fields& f) {
    f.field("model", model);
    f.field("busStatics", busStatics);
  }
};

}  // namespace game
