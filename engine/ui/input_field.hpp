#pragma once
// A one-line text entry. A tap (or Return while selected) focuses it: the UiSystem asks the
// platform to start text input (the on-screen keyboard on a phone) and, while focused, typed text
// is appended (filtered by contentType, cut at characterLimit code points; 0 means no limit),
// Backspace removes the last character and Return ends the edit. A press anywhere else ends it
// too. The shown text goes to textComponent (stars for a password); the placeholder graphic shows
// while the text is empty. The caret blinks on real time, so it blinks during a pause.
//
// onValueChanged is raised with the new text on every change, by typing or by setText;
// onEndEdit with the final text when editing ends.

#include <string>

#include "engine/core/event.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/text.hpp"

namespace cb {
class Input;
}

namespace cb::ui {

enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric, Password };

class InputField : public Selectable {
 public:
  Ref<Text> textComponent;
  Ref<Graphic> placeholder;
  int characterLimit = 0;
  ContentType contentType = ContentType::Standard;
  float caretBlinkRate = 0.85f;  // blinks per second; 0 keeps it on
  glm::vec4 caretColor{0.15f, 0.15f, 0.15f, 1};
  float caretWidth = 2;
  Event<std::string> onValueChanged;
  Event<std::string> onEndEdit;

  void describe(Fields& f) override;
  void operations(Operations& ops) override;
  void onDisable() override;

  const std::string& text() const { return text_; }
  // Cut at the limit; raises onValueChanged when the text changes.
  void setText(std::string value);
  void setTextWithoutNotify(std::string value);

  bool isFocused() const { return focused_; }
  void activate();
  void deactivate();

  void onPointerClick(const PointerEvent&) override { activate(); }
  void submit() override { activate(); }
  void refresh(double realTime) override;

  // ---- UiSystem
  // This frame's typed text and editing keys, while focused.
  void takeInput(const Input& input);
  void setFocused(bool focused, double realTime);

 private:
  bool accepts(char32_t c, const std::string& current) const;
  std::string limited(std::string value) const;

  std::string text_;
  bool focused_ = false;
  double focusTime_ = 0;
};

}  // namespace cb::ui
