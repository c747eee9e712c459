/*
 * Checks which animators an AnimatorSystem advances, and by which clock. looping() moves its
 * object from x 0 to 1 in each second of the clip, so the position shows how much time an animator
 * was given. Around that the tests pause or speed up the engine, disable and destroy animators,
 * and create the system late or take it away early.
 */
#include "tests/engine/anim/anim_fixture.hpp"

using namespace animtest;

namespace {

cb::ControllerPtr looping() {
  auto c = std::make_shared<cb::AnimatorController>("system");
  c->addState("s",
              cb::ClipBuilder("s", 1).loop().curve("", "", "localPosition.x", {{0, 0}, {1, 1}}));
  return c;
}

}  // namespace

TEST(AnimatorSystem, RealTimeAnimatorsRunWhileTheGameIsPaused) {
  cb::Engine engine;
  cb::AnimatorSystem system(engine);
  cb::Animator* scaled = nullptr;
  cb::Animator* ui = nullptr;
  engine.registerScene("S", [&](cb::Scene& s) {
    scaled = s.create("bus").add<cb::Animator>(looping());
    ui = s.create("panel").add<cb::Animator>(looping(), cb::AnimatorUpdateMode::RealTime);
  });
  engine.loadSceneNow("S");
  engine.setTimeScale(0);
  for (int i = 0; i < 2; ++i) engine.runFrame(0.25);
  EXPECT_FLOAT_EQ(ui->currentStateInfo().normalizedTime, 0.5f);
  EXPECT_FLOAT_EQ(ui->object().localPosition().x, 0.5f);
  EXPECT_FLOAT_EQ(scaled->currentStateInfo().normalizedTime, 0.0f);

  engine.setTimeScale(2);
  // The real-time animator gets the plain 0.125 s, 0.5 + 0.125 = 0.625; the scaled one, still at
  // 0, gets it doubled, 0.25.
  engine.runFrame(0.125);
  EXPECT_FLOAT_EQ(ui->currentStateInfo().normalizedTime, 0.625f);
  EXPECT_FLOAT_EQ(scaled->currentStateInfo().normalizedTime, 0.25f);
}

TEST(AnimatorSystem, KeepsOnlyEnabledAnimators) {
  AnimWorld w(looping());
  EXPECT_EQ(w.system.animatorCount(), 1u);
  w.animator->setEnabled(false);
  // The count drops at once, before another frame runs.
  EXPECT_EQ(w.system.animatorCount(), 0u);
  w.frames(2);
  EXPECT_FLOAT_EQ(w.object->localPosition().x, 0.0f);
  // Enabled again first, so that it is the destruction that takes the animator off the count.
  w.animator->setEnabled(true);
  w.engine.destroy(*w.object);
  w.frames(1);
  EXPECT_EQ(w.system.animatorCount(), 0u);
}

TEST(AnimatorSystem, TakesInAnimatorsEnabledBeforeItAndWithoutOneLogsOnce) {
  cb::LogCapture log;
  cb::Engine engine;
  engine.registerScene("S", [](cb::Scene& s) {
    s.create("a").add<cb::Animator>(looping());
    s.create("b").add<cb::Animator>(looping());
  });
  engine.loadSceneNow("S");
  engine.runFrame(0.25);  // no system yet: they stand still, and the log says so once
  EXPECT_EQ(log.count("no AnimatorSystem"), 1);

  {
    cb::AnimatorSystem system(engine);
    // Both were enabled before the system existed, so constructing it has to pick them up. They
    // then reach 0.25 and not 0.5, because the frame run without a system gave them no time.
    EXPECT_EQ(system.animatorCount(), 2u);
    engine.runFrame(0.25);
    for (cb::Animator* a : engine.findObjectsOfType<cb::Animator>())
      EXPECT_FLOAT_EQ(a->object().localPosition().x, 0.25f);
  }
  engine.runFrame(0.25);  // the system left with its registry; the animators are still there
  EXPECT_EQ(engine.findObjectsOfType<cb::Animator>().size(), 2u);
}
