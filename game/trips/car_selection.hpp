#pragma once
// The trips' car screen: one car at a time stands at `point` (a copy of the chosen entry of
// `vehicles`, kept in `fgfgfg`); next and previous wrap round. Opening the screen chooses car 0
// again. The choice is the static ID the gameplay scene plays (shared with LevelPositions).

#include <string>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/ui/text.hpp"
#include "game/level/level_positions.hpp"

namespace game::trips {

class CarSelection : public cb::Behaviour, public game::CarSelection {
 public:
  std::vector<cb::Ref<cb::SceneObject>> vehicles;
  cb::Ref<cb::SceneObject> point;
  cb::Ref<cb::SceneObject> fgfgfg;

  static inline cb::Ref<CarSelection> instance;
  // The screen's instance; with none, a bare one on an object of its own in the active scene.
  static CarSelection* Instance();

  void NextCar();
  void PrevCar();
  void SelectButton();
  void ExitButton();

  void start() override;
  void onDestroy() override;
  void describe(cb::Fields& f) override;
  void operations(cb::Operations& ops) override;

 private:
  void showCar();
};

}  // namespace game::trips

namespace game::trips {

// The chosen car's name under the turntable, following CarSelection::ID.
class CarCaption : public cb::Behaviour {
 public:
  std::vector<std::string> names;
  cb::Ref<cb::ui::Text> label;

  void update() override;
  void describe(cb::Fields& f) override;
};

}  // namespace game::trips
