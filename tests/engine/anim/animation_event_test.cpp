/*
 * Checks when events placed on a clip fire, how often, and which behaviours they reach. oneState()
 * makes a clip the single state of a controller, AnimWorld puts that controller on an object with
 * a Probe, and running frames moves the clip along. The operations called by name leave their
 * trace in the probe's calls or the listener's count, which the tests compare with the crossings
 * expected.
 */
#include "tests/engine/anim/anim_fixture.hpp"

using namespace animtest;

namespace {

cb::ControllerPtr oneState(cb::ClipPtr clip) {
  auto c = std::make_shared<cb::AnimatorController>("events");
  c->addState("s", std::move(clip));
  return c;
}

// A second behaviour with one of the probe's operations, and one without any.
struct Listener : cb::Behaviour {
  int ends = 0;
  void onEnd() { ++ends; }
  void operations(cb::Operations& ops) override { ops.add("onEnd", &Listener::onEnd); }
};
// Registers no operations, so events have to pass it over.
struct Bystander : cb::Behaviour {};

}  // namespace

TEST(AnimationEvents, FireOncePerCrossing) {
  struct Case {
    const char* name;
    float at;
    bool loop;
    std::vector<int> countAfterFrames;  // frames of 0.1 s: after 1, 4, 5, 9, 10, 25
  };
  // In 25 frames the looping clip reaches 2.5 s: an event at 0.5 is crossed at 0.5, 1.5 and 2.5,
  // one at 0 goes out at 0, 1 and 2, and one at 1 only at 1 and 2.
  const std::vector<Case> cases = {
      {"at the start", 0.0f, false, {1, 1, 1, 1, 1, 1}},
      {"in the middle", 0.5f, false, {0, 0, 1, 1, 1, 1}},
      {"at the end", 1.0f, false, {0, 0, 0, 0, 1, 1}},
      {"looping, in the middle", 0.5f, true, {0, 0, 1, 1, 1, 3}},
      {"looping, at the start", 0.0f, true, {1, 1, 1, 1, 2, 3}},
      {"looping, at the end", 1.0f, true, {0, 0, 0, 0, 1, 2}},
  };
  const std::vector<int> marks = {1, 4, 5, 9, 10, 25};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    AnimWorld w(oneState(cb::ClipBuilder("clip", 1).loop(k.loop).event(k.at, "onEnd")));
    int done = 0;
    for (std::size_t i = 0; i < marks.size(); ++i) {
      // The marks are running totals, so only the difference is run: from 5 to 9 is four more
      // frames.
      w.frames(marks[i] - done, 0.1);  // summed tenths are not exact: 10 × 0.1 must still reach 1
      done = marks[i];
      EXPECT_EQ(w.probe->count("end"), k.countAfterFrames[i]) << "after " << done << " frames";
    }
  }
}

TEST(AnimationEvents, ArgumentsReachTheOperation) {
  // mark() takes a string, so the int 7 has to arrive as text.
  AnimWorld w(oneState(
      cb::ClipBuilder("clip", 1).event(0, "mark", std::string("whoosh")).event(1, "mark", 7)));
  w.frames(4);
  EXPECT_EQ(w.probe->calls, (std::vector<std::string>{"mark:whoosh", "mark:7"}));
}

TEST(AnimationEvents, EveryBehaviourWithTheOperationIsCalledAndUnknownNamesLogOnce) {
  cb::LogCapture log;
  AnimWorld w(oneState(
      cb::ClipBuilder("clip", 0.5f).loop().event(0.25f, "onEnd").event(0.25f, "noSuchStep")));
  auto* listener = w.object->add<Listener>();
  w.object->add<Bystander>();
  w.frames(4);  // 1 s: two loops
  EXPECT_EQ(w.probe->count("end"), 2);
  EXPECT_EQ(listener->ends, 2);
  EXPECT_EQ(log.count("noSuchStep"), 1);
}

TEST(AnimationEvents, TheStateLeftEndsBeforeTheStateEnteredStarts) {
  auto c = std::make_shared<cb::AnimatorController>("handover");
  c->addState("out", cb::ClipBuilder("out", 0.5f).eventAtEnd("onEnd"));
  c->addState("next", cb::ClipBuilder("next", 0.5f).event(0, "onStart"));
  c->addTransition("out", "next").withExitTime(1);
  AnimWorld w(c);
  // The second frame brings "out" to 0.5 s, its end: onEnd goes out, the exit is taken, and the
  // event at 0 of "next" follows in the same frame.
  w.frames(2);
  EXPECT_EQ(w.state(), "next");
  EXPECT_EQ(w.probe->calls, (std::vector<std::string>{"end", "start"}));
}

TEST(AnimationEvents, AnEventMayHideItsOwnObject) {
  struct Hider : cb::Behaviour {
    void hide() { object().setActive(false); }
    void operations(cb::Operations& ops) override { ops.add("hide", &Hider::hide); }
  };
  // Both events sit at the same point with hide first, so onEnd is still due when the object has
  // just become inactive.
  AnimWorld w(oneState(cb::ClipBuilder("clip", 0.5f).eventAtEnd("hide").eventAtEnd("onEnd")));
  w.object->add<Hider>();
  w.frames(4);
  EXPECT_FALSE(w.object->activeSelf());
  // The events of that crossing all went out; nothing more came once it was hidden.
  EXPECT_EQ(w.probe->count("end"), 1);
  EXPECT_EQ(w.system.animatorCount(), 0u);
}
