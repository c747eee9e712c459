#pragma once
// Raises onShow when its object becomes active and onHide when it becomes inactive, so a scene
// can hang listeners on a panel appearing or going.

#include "engine/core/behaviour.hpp"
#include "engine/core/event.hpp"

namespace game {

class OnShowOnHide : public cb::Behaviour {
 public:
  cb::Event<> onShow;
  cb::Event<> onHide;

  void onEnable() override;
  void onDisable() override;
  void describe(cb::Fields& f) override;
};

}  // namespace game
