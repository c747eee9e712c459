/*
 * Drives cb::TypewriterText through a running engine and checks what its label shows as time
 * passes. Objective puts a label and a typewriter on one object and counts completions. A test
 * sets the source text, calls startTyping, advances the engine and compares the label with the
 * expected beginning of the text.
 */
#include <gtest/gtest.h>

#include "engine/core/core.hpp"
#include "engine/ui/text.hpp"
#include "packages/typewriter/typewriter_text.hpp"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// The objective line: a plain label and the typewriter on one object.
struct Objective {
  cb::Engine engine;
  cb::ui::Text* label = nullptr;
  cb::TypewriterText* typer = nullptr;
  int completions = 0;

  // The scene builder fills label and typer during loadSceneNow, so the listener can be attached
  // only after that call.
  Objective() {
    cb::Log::get().setEcho(false);
    engine.registerScene("S", [&](cb::Scene& s) {
      auto& o = s.create("Description");
      label = o.add<cb::ui::Text>();
      typer = o.add<cb::TypewriterText>();
      // Ten letters a second makes a tenth of a second worth one letter: 0.5 s shows five.
      typer->charactersPerSecond = 10;
    });
    engine.loadSceneNow("S");
    typer->onComplete.addListener([this] { ++completions; });
  }
  void seconds(double s) { engine.advance(s, kFrame); }
};

}  // namespace

TEST(TypewriterText, RevealsLettersAtItsRateOnItsClock) {
  struct Case {
    const char* name;
    std::string source;
    bool realTime;
    double timeScale;
    double after;
    std::string shown;
  };
  // Expected text is rate times elapsed time on the chosen clock: at half speed 0.8 s counts as
  // 0.4 s, so four letters. The bus literal is split because a hex escape takes in every hex digit
  // after it, and b is one.
  const std::vector<Case> cases = {
      {"nothing at first", "Pick the Passenger", true, 1, 0, ""},
      {"five letters after half a second", "Pick the Passenger", true, 1, 0.5, "Pick "},
      {"ten after a second", "Pick the Passenger", true, 1, 1.0, "Pick the P"},
      {"letters, not bytes", "Zo\xC3\xAB's caf\xC3\xA9 \xE2\x80\x93 ok", true, 1, 0.3,
       "Zo\xC3\xAB"},
      {"a four-byte letter is one",
       "\xF0\x9F\x9A\x8C"
       "bus",
       true, 1, 0.2,
       "\xF0\x9F\x9A\x8C"
       "b"},
      {"real time types on in a pause", "Pick the Passenger", true, 0, 0.4, "Pick"},
      {"game time holds in a pause", "Pick the Passenger", false, 0, 0.4, ""},
      {"game time runs slow with the game", "Pick the Passenger", false, 0.5, 0.8, "Pick"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Objective w;
    w.typer->useRealTime = k.realTime;
    w.engine.setTimeScale(k.timeScale);
    // The flow writes the whole line into the label, then starts the typewriter.
    w.label->setText(k.source);
    w.typer->setSourceText(k.source);
    // Starting clears the full line that was written into the label, so the case with no time
    // elapsed expects an empty string.
    w.typer->startTyping();
    w.seconds(k.after);
    EXPECT_EQ(w.label->text, k.shown);
    // Every case stops before its last letter, so typing must still be under way.
    EXPECT_TRUE(w.typer->isTyping());
    EXPECT_EQ(w.completions, 0);
  }
}

TEST(TypewriterText, CompletesOnceWithTheExactSourceWhetherTypedOutOrSkipped) {
  const std::string source = "Go to Elm Street.";  // 17 letters: 1.7 s
  for (bool skipHalfway : {false, true}) {
    SCOPED_TRACE(skipHalfway ? "skipped" : "typed out");
    Objective w;
    w.typer->sourceText = source;
    w.typer->startTyping();
    // Both times fall short of the 1.7 s the line needs, so completion can come only from the skip
    // or from the one further frame.
    w.seconds(skipHalfway ? 0.8 : 1.68);
    EXPECT_EQ(w.completions, 0);
    if (skipHalfway) w.typer->skip();
    else w.seconds(1.0 / 60);
    EXPECT_EQ(w.completions, 1);
    EXPECT_FALSE(w.typer->isTyping());
    EXPECT_EQ(w.label->text, source);
    // Skipping or waiting after the end must not report completion a second time.
    w.typer->skip();
    w.seconds(2);
    EXPECT_EQ(w.completions, 1);
    EXPECT_EQ(w.label->text, source);
  }
}

TEST(TypewriterText, StartingAgainTypesTheNewTextFromEmpty) {
  Objective w;
  w.typer->sourceText = "First line";
  w.typer->startTyping();
  w.seconds(0.5);
  w.typer->sourceText = "Second";
  // Restarting in mid-line empties the label at once and counts from zero, so 0.3 s shows three
  // letters of the new text.
  w.typer->startTyping();
  EXPECT_EQ(w.label->text, "");
  w.seconds(0.3);
  EXPECT_EQ(w.label->text, "Sec");
  w.seconds(0.3);
  EXPECT_EQ(w.label->text, "Second");
  // The first line was abandoned before its end and does not count as completed.
  EXPECT_EQ(w.completions, 1);
}

TEST(TypewriterText, WithoutALabelItSaysSoOnceAndStillFinishes) {
  cb::LogCapture log;
  cb::Engine engine;
  cb::TypewriterText* typer = nullptr;
  engine.registerScene("S",
                       [&](cb::Scene& s) { typer = s.create("Bare").add<cb::TypewriterText>(); });
  engine.loadSceneNow("S");
  int completions = 0;
  typer->onComplete.addListener([&] { ++completions; });
  typer->sourceText = "abc";
  typer->startTyping();
  // The text needs 0.3 s. The rest of the second gives the warning many frames in which it could
  // wrongly repeat.
  engine.advance(1, kFrame);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(log.count("no text label"), 1);
}
