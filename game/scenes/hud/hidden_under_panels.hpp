#pragma once
// Fades its HUD piece out while any of the given full-screen panels is up, so that nothing of the
// driving HUD shows above a panel's card; back in when the last of them closes. Only the piece's
// opacity changes: whatever shows or hides the piece itself keeps doing so.

#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/ui/canvas_group.hpp"

namespace game {

class HiddenUnderPanels : public cb::Behaviour {
 public:
  cb::Ref<cb::ui::CanvasGroup> group;  // the piece's own
  std::vector<cb::Ref<cb::SceneObject>> panels;

  void onEnable() override { follow(); }
  void lateUpdate() override { follow(); }
  void describe(cb::Fields& f) override;

 private:
  void follow();
};

}  // namespace game
