#pragma once
// Types `sourceText` into a text label letter by letter: startTyping empties the label and then
// adds `charactersPerSecond` letters a second (letters are code points, so "Zoë" is three) until
// the whole text shows, and raises onComplete once. skip shows the rest at once. The label is
// `text`, or the Text on the same object when unset.
//
// Real time by default, so the objective line types on while the game is paused; the letters count
// from the frame typing was started in (after t seconds, floor(t × rate) letters show).

#include <string>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/event.hpp"

namespace cb::ui {
class Text;
}

namespace cb {

class TypewriterText : public Behaviour {
 public:
  std::string sourceText;
  float charactersPerSecond = 40;  // 0 or less shows the whole text at the next frame
  bool useRealTime = true;
  bool typeOnStart = false;
  Ref<ui::Text> text;
  Event<> onComplete;

  void describe(Fields& f) override;
  void operations(Operations& ops) override;
  void start() override;
  void update() override;

  void setSourceText(std::string s) { sourceText = std::move(s); }
  // From an empty label, also while already typing.
  void startTyping();
  // Shows the whole text now and raises onComplete, when typing.
  void skip();
  bool isTyping() const { return typing_; }
  int visibleLetters() const { return shown_; }
  int totalLetters() const { return static_cast<int>(ends_.size()); }

 private:
  ui::Text* label();
  void show(int letters);
  void finish();

  std::string typed_;              // the source as it was when typing started
  std::string encoded_;            // the same, malformed bytes shown as the label shows them
  std::vector<std::size_t> ends_;  // where letter i ends in encoded_
  double elapsed_ = 0;
  int shown_ = 0;
  bool typing_ = false;
  std::int64_t startFrame_ = -1;
  bool reportedNoLabel_ = false;
};

}  // namespace cb
