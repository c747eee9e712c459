/*
 * Reveals a string by showing a growing prefix of it, its length worked out from elapsed time.
 * startTyping takes a snapshot of the source and records where each letter ends, update turns the
 * clock into a letter count, show cuts the prefix, and finish puts up the full snapshot. Changing
 * sourceText while typing therefore has no effect until typing is started again.
 */
#include "packages/typewriter/typewriter_text.hpp"

#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/utf8.hpp"

namespace cb {

namespace {
// Slack for floor(elapsed × rate): 60 frames of 1/60 s at 10 letters a second show 10, not 9.
constexpr double kLetterSlack = 1e-6;
}  // namespace

void TypewriterText::describe(Fields& f) {
  f.field("sourceText", sourceText);
  f.field("charactersPerSecond", charactersPerSecond);
  f.field("useRealTime", useRealTime);
  f.field("typeOnStart", typeOnStart);
  f.field("text", text);
  f.field("onComplete", onComplete);
}

void TypewriterText::operations(Operations& ops) {
  ops.add("startTyping", &TypewriterText::startTyping);
  ops.add("skip", &TypewriterText::skip);
  ops.add("setSourceText", &TypewriterText::setSourceText);
}

void TypewriterText::start() {
  if (typeOnStart && !typing_) startTyping();
}

ui::Text* TypewriterText::label() {
  // The label found is kept in `text`; while there is none, each call looks again but the warning
  // is logged once.
  if (!text) text = object().get<ui::Text>();
  ui::Text* t = text.get();
  if (!t && !reportedNoLabel_) {
    logWarning("TypewriterText on " + object().path() + ": no text label to type into");
    reportedNoLabel_ = true;
  }
  return t;
}

void TypewriterText::startTyping() {
  typed_ = sourceText;
  encoded_.clear();
  ends_.clear();
  // Byte ends keep a cut from splitting a multi-byte letter: "Zoë" gives 1, 2, 4, so three letters
  // are four bytes.
  for (char32_t cp : ui::decodeUtf8(typed_)) {
    ui::appendUtf8(encoded_, cp);
    ends_.push_back(encoded_.size());
  }
  elapsed_ = 0;
  typing_ = true;
  startFrame_ = engine().time().frameCount;
  show(0);
}

void TypewriterText::update() {
  if (!typing_ || engine().time().frameCount == startFrame_) return;
  const Time& t = engine().time();
  elapsed_ += useRealTime ? t.unscaledDeltaTime : t.deltaTime;
  if (charactersPerSecond <= 0) {
    finish();
    return;
  }
  double due = std::floor(elapsed_ * charactersPerSecond + kLetterSlack);
  // An empty source has no letters, so it finishes here at the first counted update.
  if (due >= static_cast<double>(ends_.size())) {
    finish();
    return;
  }
  int n = static_cast<int>(due);
  if (n != shown_) show(n);
}

void TypewriterText::skip() {
  if (typing_) finish();
}

void TypewriterText::show(int letters) {
  shown_ = letters;
  std::size_t bytes = letters > 0 ? ends_[static_cast<std::size_t>(letters) - 1] : 0;
  if (ui::Text* t = label()) t->setText(encoded_.substr(0, bytes));
}

void TypewriterText::finish() {
  // State is settled before the event, so a handler may start the next text without it being
  // stopped here.
  shown_ = totalLetters();
  typing_ = false;
  // The exact source, so even malformed bytes end up as the label would have had them.
  if (ui::Text* t = label()) t->setText(typed_);
  onComplete.invoke();
}

}  // namespace cb
