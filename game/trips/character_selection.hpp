#pragma once
// The trips' name entry and character choice: UIcoding takes the player's name (four characters
// at least) and the character choice leads on, both to the scene with build index 1; closedemo
// quits.

#include <string>

#include "engine/core/behaviour.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/ui/input_field.hpp"

namespace game {

class CharacterSelection : public cb::Behaviour {
 public:
  static inline bool diver = false;
  static inline bool cusotmer = false;

  // 1: the customer, 0: the driver; other values choose nothing but still lead on.
  void GetCharacter(int chrtrvalue);

  void start() override;
  void operations(cb::Operations& ops) override;
};

class UIcoding : public cb::Behaviour {
 public:
  cb::Ref<cb::SceneObject> Selectpanel;
  cb::Ref<cb::SceneObject> menupaneloff;
  cb::Ref<cb::ui::InputField> NameInput;

  static constexpr const char* kNameHint = "Enter Your Full Name";
  static constexpr std::size_t kShortestName = 4;

  void charcterselection();
  // `name` is stored as the mode; the field's text as the nickname.
  void StartGame(std::string name);

  void describe(cb::Fields& f) override;
  void operations(cb::Operations& ops) override;
};

class closedemo : public cb::Behaviour {
 public:
  void CloseDemo();
  void operations(cb::Operations& ops) override;
};

}  // namespace game
