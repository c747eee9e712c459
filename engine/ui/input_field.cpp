/*
 * Edits one line of text at its end and shows it through a Text component with a blinking caret.
 * Focus changes go through the UiSystem when there is one and otherwise straight to setFocused,
 * which raises onEndEdit when editing stops. takeInput gathers a frame's keys in a copy and hands
 * it to setText, so a frame of typing raises onValueChanged at most once; refresh then brings the
 * shown text, caret and placeholder up to date.
 */
#include "engine/ui/input_field.hpp"

#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/ui_system.hpp"
#include "engine/ui/utf8.hpp"

namespace cb::ui {

void InputField::describe(Fields& f) {
  Selectable::describe(f);
  f.field("textComponent", textComponent);
  f.field("placeholder", placeholder);
  f.field("characterLimit", characterLimit);
  f.field("contentType", contentType);
  f.field("caretBlinkRate", caretBlinkRate);
  f.field("caretColor", caretColor);
  f.field("caretWidth", caretWidth);
  // Written by name, the text changes as through setText.
  std::string t = text_;
  f.field("text", t);
  if (t != text_) setText(std::move(t));
  f.field("onValueChanged", onValueChanged);
  f.field("onEndEdit", onEndEdit);
}

void InputField::operations(Operations& ops) {
  Selectable::operations(ops);
  ops.add("setText", &InputField::setText);
  ops.add("activate", &InputField::activate);
  ops.add("deactivate", &InputField::deactivate);
}

void InputField::onDisable() {
  Selectable::onDisable();
  deactivate();
}

// Counts code points, not bytes, so a multi-byte character is never split.
std::string InputField::limited(std::string value) const {
  if (characterLimit <= 0) return value;
  auto chars = decodeUtf8(value);
  if (chars.size() <= static_cast<std::size_t>(characterLimit)) return value;
  std::string out;
  for (std::size_t i = 0; i < static_cast<std::size_t>(characterLimit); ++i)
    appendUtf8(out, chars[i]);
  return out;
}

void InputField::setText(std::string value) {
  value = limited(std::move(value));
  // Compared after the cut: with a limit of 3 and the text "abc", setting "abcd" changes nothing
  // and raises no event.
  if (value == text_) return;
  text_ = std::move(value);
  onValueChanged.invoke(text_);
}

void InputField::setTextWithoutNotify(std::string value) { text_ = limited(std::move(value)); }

void InputField::activate() {
  if (focused_ || !isInteractable()) return;
  if (auto* ui = service<UiSystem>()) ui->focus(this);
  else setFocused(true, engine().time().unscaledTime);
}

void InputField::deactivate() {
  if (!focused_) return;
  // Asks for unfocus only if this field holds the system's focus, so that another field does not
  // lose it.
  if (auto* ui = service<UiSystem>(); ui && ui->focusedField() == this) ui->unfocus();
  else setFocused(false, 0);
}

// The early return keeps onEndEdit to once per edit. The state changes before the event, so a
// listener already sees the field as unfocused.
void InputField::setFocused(bool focused, double realTime) {
  if (focused == focused_) return;
  focused_ = focused;
  focusTime_ = realTime;
  if (!focused) onEndEdit.invoke(text_);
}

// The second argument is the text built so far, which allows a minus only in front and one decimal
// point: typing "1.2.3" into an empty decimal field leaves "1.23".
bool InputField::accepts(char32_t c, const std::string& current) const {
  if (c < 0x20 || c == 0x7F) return false;
  bool digit = c >= U'0' && c <= U'9';
  switch (contentType) {
    case ContentType::IntegerNumber:
      return digit || (c == U'-' && current.empty());
    case ContentType::DecimalNumber:
      return digit || (c == U'-' && current.empty()) ||
             (c == U'.' && current.find('.') == std::string::npos);
    case ContentType::Alphanumeric:
      return digit || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
    default:
      return true;
  }
}

void InputField::takeInput(const Input& input) {
  if (!focused_) return;
  std::string next = text_;
  std::size_t count = utf8Length(next);
  // Handled before the typed text, so that in a full field it frees a place for a character
  // arriving in the same frame.
  if (input.keyDown("Backspace")) {
    popUtf8(next);
    if (count > 0) --count;
  }
  for (char32_t c : decodeUtf8(input.textEntered())) {
    if (characterLimit > 0 && count >= static_cast<std::size_t>(characterLimit)) break;
    if (!accepts(c, next)) continue;
    appendUtf8(next, c);
    ++count;
  }
  // Applied before the edit ends, so that onEndEdit carries what was typed in this frame.
  setText(std::move(next));
  if (input.keyDown("Return") || input.keyDown("Keypad Enter")) deactivate();
}

void InputField::refresh(double realTime) {
  Selectable::refresh(realTime);
  if (auto* shown = textComponent.get()) {
    if (contentType == ContentType::Password) {
      shown->text.assign(utf8Length(text_), '*');
    } else {
      shown->text = text_;
    }
    // On for the first half of each period, counted from the moment of focus, so the caret starts
    // visible: at 0.85 blinks per second, about 0.59 s of 1.18 s. A rate of 0 or less is caught
    // before the division.
    bool on = caretBlinkRate <= 0 ||
              std::fmod(realTime - focusTime_, 1.0 / caretBlinkRate) < 0.5 / caretBlinkRate;
    shown->setCaret(focused_ && on, caretColor, caretWidth);
  }
  if (auto* p = placeholder.get()) p->setEnabled(text_.empty());
}

}  // namespace cb::ui
