/*
 * Checks the controllers and clips built from a PanelAnimation. Such a controller rests in
 * "hidden" or "shown" and passes through "in" and "out" when the triggers of those names are set.
 * The tests fire the triggers, run frames of 0.25 s, and read the state, the animated property and
 * the events raised on the way out.
 */
#include "tests/engine/anim/anim_fixture.hpp"

using namespace animtest;

namespace {

// A panel that slides in from the left over 0.5 s (the probe stands in for its rect transform),
// raising onStart as it starts leaving and onEnd when it is out.
cb::PanelAnimation slidingPanel() {
  cb::PanelAnimation p;
  p.duration = 0.5f;
  p.easing = cb::Interpolation::Linear;
  p.slideComponent = "Probe";
  p.slideProperty = "offset";
  p.offset = {-800, 0};
  // Each entry is a time and an operation; the time -1 puts the event at the end of the exit,
  // whatever its duration.
  p.outEvents = {{0, "onStart"}, {-1, "onEnd"}};
  return p;
}

}  // namespace

TEST(PanelAnimation, EntersIsShownLeavesAndSaysWhenItIsOut) {
  AnimWorld w(cb::makePanelController(slidingPanel()));
  w.frames(1);
  EXPECT_EQ(w.state(), "hidden");

  w.animator->setTrigger("in");
  // The frame that takes the trigger enters "in" at time 0, so the first position is the full
  // offset; the next ones are -400 at 0.25 s and 0 at 0.5 s.
  w.frames(1);
  EXPECT_EQ(w.state(), "in");
  EXPECT_FLOAT_EQ(w.probe->offset.x, -800.0f);
  w.frames(1);
  EXPECT_FLOAT_EQ(w.probe->offset.x, -400.0f);
  w.frames(1);
  EXPECT_EQ(w.state(), "shown");
  EXPECT_FLOAT_EQ(w.probe->offset.x, 0.0f);  // the last frame of the entry is written, not skipped

  w.animator->setTrigger("out");
  w.frames(1);
  EXPECT_EQ(w.state(), "out");
  EXPECT_EQ(w.probe->calls, (std::vector<std::string>{"start"}));
  w.frames(2);
  EXPECT_EQ(w.state(), "hidden");
  EXPECT_FLOAT_EQ(w.probe->offset.x, -800.0f);
  // More frames than the exit needs, to show that resting in "hidden" does not raise onEnd again.
  w.frames(4);
  EXPECT_EQ(w.probe->calls, (std::vector<std::string>{"start", "end"}));
}

TEST(PanelAnimation, TriggersFiredAtAwkwardMomentsDoNoHarm) {
  struct Case {
    const char* name;
    std::vector<const char*> first;   // fired, then two frames
    std::vector<const char*> second;  // fired, then six frames
    const char* finalState;
    int ends;  // how many times the exit said it was out
  };
  const std::vector<Case> cases = {
      {"out while entering waits for the panel to be shown", {"in"}, {"out"}, "hidden", 1},
      {"in again while entering is used up", {"in"}, {"in"}, "shown", 0},
      {"out again while leaving is used up", {"out"}, {"out"}, "hidden", 1},
      {"out without ever entering still leaves", {}, {"out"}, "hidden", 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    AnimWorld w(cb::makePanelController(slidingPanel()));
    for (const char* t : k.first) w.animator->setTrigger(t);
    w.frames(2);
    for (const char* t : k.second) w.animator->setTrigger(t);
    // Six frames leave room for the 0.25 s left of an entry, the 0.5 s of an exit, and the frames
    // that take the transitions.
    w.frames(6);
    EXPECT_EQ(w.state(), k.finalState);
    EXPECT_EQ(w.probe->count("end"), k.ends);
    // A trigger left set would move the panel later, with nobody asking for it.
    EXPECT_FALSE(w.animator->getTrigger("in"));
    EXPECT_FALSE(w.animator->getTrigger("out"));
  }
}

TEST(PanelAnimation, FadeAndScaleKeyTheirProperties) {
  cb::PanelAnimation fade;
  fade.motion = cb::PanelMotion::Fade;
  fade.fadeComponent = "Probe";
  fade.fadeProperty = "alpha";
  fade.easing = cb::Interpolation::Linear;
  cb::PanelAnimation scale;
  scale.motion = cb::PanelMotion::Scale;
  scale.path = "Child";

  // With true the clip is the entry, so alpha runs from 0 up to 1.
  const auto fadeIn = cb::makePanelClip(fade, true);
  ASSERT_EQ(fadeIn->curves.size(), 1u);
  EXPECT_EQ(fadeIn->curves[0].binding, (cb::CurveBinding{"", "Probe", "alpha"}));
  EXPECT_FLOAT_EQ(fadeIn->curves[0].curve.evaluate(0), 0.0f);
  EXPECT_FLOAT_EQ(fadeIn->curves[0].curve.evaluate(fade.duration), 1.0f);

  AnimWorld w(cb::makePanelController(scale));
  w.animator->setTrigger("in");
  w.frames(1);
  EXPECT_EQ(w.child->localScale(), glm::vec3(0.0f));
  // The duration is left at its default, which these two frames, 0.5 s, have to cover.
  w.frames(2);
  EXPECT_EQ(w.child->localScale(), glm::vec3(1.0f));
}
