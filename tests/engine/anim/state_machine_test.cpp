/*
 * Checks how an animator moves between states: by triggers, conditions, exit times, any-state
 * transitions and direct calls to play(). Each test builds a small controller, mostly from clips
 * without curves, hands it to an AnimWorld, sets parameters and runs frames of 0.25 s. A
 * transition is taken while a frame runs, and the state entered then stands at time 0 until the
 * next frame, which is why the expected times are often one frame short of the frames run. The
 * last tests cover blending, layers and broken controllers.
 */
#include <functional>

#include "tests/engine/anim/anim_fixture.hpp"

using namespace animtest;

namespace {

// idle --"go"--> a --"go"--> b
cb::ControllerPtr chain() {
  auto c = std::make_shared<cb::AnimatorController>("chain");
  c->addState("idle", plainClip("idle", true));
  c->addState("a", plainClip("a"));
  c->addState("b", plainClip("b"));
  c->addTransition("idle", "a").onTrigger("go");
  c->addTransition("a", "b").onTrigger("go");
  return c;
}

}  // namespace

TEST(AnimatorStates, TriggerStartsItsStateAndIsUsedUpByIt) {
  AnimWorld w(chain());
  w.frames(1);
  EXPECT_EQ(w.state(), "idle");

  // Set twice before the animator runs: still one transition, not two.
  w.animator->setTrigger("go");
  w.animator->setTrigger("go");
  w.frames(1);
  EXPECT_EQ(w.state(), "a");
  // The frame that makes the transition gives the new state no time yet.
  EXPECT_FLOAT_EQ(w.normalized(), 0.0f);
  EXPECT_FALSE(w.animator->getTrigger("go"));
  w.frames(3);
  EXPECT_EQ(w.state(), "a");

  w.animator->setTrigger("go");
  // Taken back before a frame could use it, so the animator stays in a.
  w.animator->resetTrigger("go");
  w.frames(1);
  EXPECT_EQ(w.state(), "a");
  w.animator->setTrigger("go");
  w.frames(1);
  EXPECT_EQ(w.state(), "b");
}

TEST(AnimatorStates, UnusedTriggerStaysSetUntilAStateUsesIt) {
  auto c = chain();
  // Gives b a way out that needs no trigger, so that the one set during b can outlast it.
  c->addTransition("b", "idle").withExitTime(1);
  AnimWorld w(c);
  w.animator->setTrigger("go");
  w.frames(1);
  w.animator->setTrigger("go");
  w.frames(1);
  EXPECT_EQ(w.state(), "b");
  w.animator->setTrigger("go");  // b has no use for it
  w.frames(4);                   // b ends and goes back to idle...
  EXPECT_EQ(w.state(), "idle");
  // Entering idle and leaving it take separate frames, though the trigger was set all along.
  w.frames(1);  // ...which uses the trigger kept
  EXPECT_EQ(w.state(), "a");
}

TEST(AnimatorStates, ConditionsOnBoolsNumbersAndInts) {
  using Set = std::function<void(cb::Animator&)>;
  using Condition = std::function<void(cb::AnimatorTransition&)>;
  struct Case {
    const char* name;
    Condition condition;
    Set set;
    bool moves;
  };
  // A bool that was never set counts as false. The float comparisons are strict, as the case with
  // exactly 0.1 shows, and conditions chained on one transition must all hold: 2 lies between 1.5
  // and 2.5, while 3 passes only the first.
  const std::vector<Case> cases = {
      {"bool true", [](auto& t) { t.ifTrue("DriveCar"); },
       [](auto& a) { a.setBool("DriveCar", true); }, true},
      {"bool left false", [](auto& t) { t.ifTrue("DriveCar"); }, [](auto&) {}, false},
      {"bool false", [](auto& t) { t.ifFalse("DriveCar"); }, [](auto&) {}, true},
      {"bool set false", [](auto& t) { t.ifFalse("DriveCar"); },
       [](auto& a) { a.setBool("DriveCar", true); }, false},
      {"float above", [](auto& t) { t.greater("Forward", 0.1f); },
       [](auto& a) { a.setFloat("Forward", 0.5f); }, true},
      {"float not above", [](auto& t) { t.greater("Forward", 0.1f); },
       [](auto& a) { a.setFloat("Forward", 0.1f); }, false},
      {"float below", [](auto& t) { t.less("Forward", 0.1f); },
       [](auto& a) { a.setFloat("Forward", 0.05f); }, true},
      {"float band", [](auto& t) { t.greater("CarStatus", 1.5f).less("CarStatus", 2.5f); },
       [](auto& a) { a.setFloat("CarStatus", 2); }, true},
      {"float off band", [](auto& t) { t.greater("CarStatus", 1.5f).less("CarStatus", 2.5f); },
       [](auto& a) { a.setFloat("CarStatus", 3); }, false},
      {"int equals", [](auto& t) { t.equals("Stage", 2); },
       [](auto& a) { a.setInteger("Stage", 2); }, true},
      {"int differs", [](auto& t) { t.equals("Stage", 2); },
       [](auto& a) { a.setInteger("Stage", 3); }, false},
      {"int not equal", [](auto& t) { t.notEqual("Stage", 2); },
       [](auto& a) { a.setInteger("Stage", 3); }, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto c = std::make_shared<cb::AnimatorController>("conditions");
    c->addState("idle", plainClip("idle", true));
    c->addState("walk", plainClip("walk", true));
    k.condition(c->addTransition("idle", "walk"));
    AnimWorld w(c);
    k.set(*w.animator);
    // walk has no transition back, so a move made in either frame still shows at the end.
    w.frames(2);
    EXPECT_EQ(w.state(), k.moves ? "walk" : "idle");
  }
}

TEST(AnimatorStates, BoolsStaySetAfterTheTransitionUsesThem) {
  auto c = std::make_shared<cb::AnimatorController>("bools");
  c->addState("idle", plainClip("idle", true));
  c->addState("drive", plainClip("drive", true));
  c->addTransition("idle", "drive").ifTrue("DriveCar");
  c->addTransition("drive", "idle").ifFalse("DriveCar");
  AnimWorld w(c);
  w.animator->setBool("DriveCar", true);
  // Frames beyond the transition show that drive is not left while the bool is true.
  w.frames(3);
  EXPECT_EQ(w.state(), "drive");
  EXPECT_TRUE(w.animator->getBool("DriveCar"));
  w.animator->setBool("DriveCar", false);
  w.frames(1);
  EXPECT_EQ(w.state(), "idle");
}

TEST(AnimatorStates, ExitTimeWaitsForThatPointOfTheState) {
  auto c = std::make_shared<cb::AnimatorController>("exit");
  c->addState("open", plainClip("open"));
  c->addState("held", plainClip("held"));
  // The exit time is a share of the state's length, and reaching it exactly is enough: two frames
  // of 0.25 s in a clip of one second.
  c->addTransition("open", "held").withExitTime(0.5f);
  AnimWorld w(c);
  w.frames(1);  // 0.25
  EXPECT_EQ(w.state(), "open");
  w.frames(1);  // 0.5
  EXPECT_EQ(w.state(), "held");
}

TEST(AnimatorStates, ExitTimeOnALoopComesOnceALoopWhenTheConditionHolds) {
  auto c = std::make_shared<cb::AnimatorController>("loopexit");
  c->addState("walk", plainClip("walk", true));
  c->addState("idle", plainClip("idle", true));
  c->addTransition("walk", "idle").withExitTime(0.5f).ifTrue("stop");
  AnimWorld w(c);
  w.frames(3);  // 0.75: the first loop's half is past
  // Set when the loop is already at 0.75. The condition alone does not free the state: the exit
  // point has to be passed while it holds, and that comes next at 1.5.
  w.animator->setBool("stop", true);
  w.frames(2);  // 1.25
  EXPECT_EQ(w.state(), "walk");
  w.frames(1);  // 1.5: the second loop's half
  EXPECT_EQ(w.state(), "idle");
}

TEST(AnimatorStates, AnyStateTransitionLeavesEveryStateButItself) {
  struct Case {
    bool toSelf;
    float normalizedAfterRetrigger;
  };
  // After the second "die" two frames run. Without allowSelf Death simply goes on, 0.25 + 0.5 =
  // 0.75; with it the first frame restarts Death at 0 and the second brings it to 0.25.
  for (const Case k : {Case{false, 0.75f}, Case{true, 0.25f}}) {
    SCOPED_TRACE(k.toSelf);
    auto c = std::make_shared<cb::AnimatorController>("any");
    c->addState("walk", plainClip("walk", true));
    c->addState("sit", plainClip("sit", true));
    c->addState("Death", plainClip("Death"));
    c->addTransition("walk", "sit").onTrigger("sit");
    c->addAnyStateTransition("Death").onTrigger("die").allowSelf(k.toSelf);
    AnimWorld w(c);
    w.animator->setTrigger("sit");
    w.frames(1);
    ASSERT_EQ(w.state(), "sit");
    w.animator->setTrigger("die");
    w.frames(2);
    EXPECT_EQ(w.state(), "Death");
    EXPECT_FLOAT_EQ(w.normalized(), 0.25f);
    w.animator->setTrigger("die");
    w.frames(2);
    EXPECT_FLOAT_EQ(w.normalized(), k.normalizedAfterRetrigger);
    // When Death may not enter itself nothing uses the trigger, so it stays set.
    EXPECT_EQ(w.animator->getTrigger("die"), !k.toSelf);
  }
}

TEST(AnimatorStates, NormalizedTimeGrowsPastOneLoopingOrNot) {
  for (bool loop : {false, true}) {
    SCOPED_TRACE(loop);
    auto c = std::make_shared<cb::AnimatorController>("time");
    c->addState("s", plainClip("s", loop, 2));
    AnimWorld w(c);
    w.frames(12);  // 3 s of a 2 s clip
    const cb::AnimatorStateInfo info = w.animator->currentStateInfo();
    EXPECT_TRUE(info.isName("s"));
    EXPECT_FALSE(info.isName("t"));
    EXPECT_FLOAT_EQ(info.length, 2.0f);
    EXPECT_EQ(info.loop, loop);
    // 3 s / 2 s = 1.5: the value is neither wrapped by a loop nor held at 1 by a clip that has
    // ended.
    EXPECT_FLOAT_EQ(info.normalizedTime, 1.5f);
  }
}

TEST(AnimatorStates, SpeedsScaleTheStateTime) {
  auto c = std::make_shared<cb::AnimatorController>("speed");
  c->addState("s", plainClip("s", true)).speed = 2;
  AnimWorld w(c);
  // The speeds of the state and of the animator multiply, 2 × 0.5 = 1, so two frames give the
  // plain 0.5.
  w.animator->speed = 0.5f;
  w.frames(2);
  EXPECT_FLOAT_EQ(w.normalized(), 0.5f);
}

TEST(AnimatorStates, PlayJumpsToAStateOfALayerAtAGivenTime) {
  auto c = std::make_shared<cb::AnimatorController>("play");
  c->addState("walk", plainClip("walk", true));
  c->addState("Death", cb::ClipBuilder("Death", 1).event(0.5f, "onStart").event(0.75f, "onEnd"));
  // The controller's first layer is 0, so this one is 1, the number passed with the states below.
  c->addLayer("upper");
  c->addState("wave", plainClip("wave", true), 1);
  c->addState("point", plainClip("point"), 1);
  AnimWorld w(c);
  w.frames(1);

  // The jump is made at once, with no frame in between. Layer -1 names no layer, and the state is
  // found by its name.
  w.animator->play("Death", -1, 0.5f);
  EXPECT_EQ(w.state(), "Death");
  EXPECT_FLOAT_EQ(w.normalized(), 0.5f);
  // Layers keep their own state, so moving layer 1 leaves Death on layer 0.
  w.animator->play("point", 1, 0.25f);
  EXPECT_EQ(w.state(1), "point");
  EXPECT_EQ(w.state(0), "Death");

  w.frames(1);  // the frame's time counts from the time played at; the event there fires
  EXPECT_FLOAT_EQ(w.normalized(), 0.75f);
  EXPECT_FLOAT_EQ(w.normalized(1), 0.5f);
  // The frame covers 0.5 to 0.75 with both ends included, so both events go out, in order of their
  // time.
  EXPECT_EQ(w.probe->calls, (std::vector<std::string>{"start", "end"}));

  cb::LogCapture log;
  // An unknown state leaves the animator where it was, and a repeated request is not logged again.
  w.animator->play("Nowhere");
  w.animator->play("Nowhere");
  EXPECT_EQ(log.count("Nowhere"), 1);
  EXPECT_EQ(w.state(), "Death");
}

TEST(AnimatorStates, EnablingStartsOverUnlessTheStateIsKept) {
  for (bool keep : {false, true}) {
    SCOPED_TRACE(keep);
    auto c = chain();
    // No transition of chain() mentions this parameter, so it is declared here.
    c->addBool("seated");
    AnimWorld w(c);
    w.animator->keepStateOnDisable = keep;
    w.animator->setTrigger("go");
    w.animator->setBool("seated", true);
    // The first frame enters a at 0, the next two bring it to 0.5; the frames run while the object
    // is inactive must add nothing.
    w.frames(3);
    w.object->setActive(false);
    w.frames(2);
    w.object->setActive(true);
    // Read straight after the object is active again, before a frame runs: the state, its time and
    // the parameters are either all kept or all back at their start.
    EXPECT_EQ(w.state(), keep ? "a" : "idle");
    EXPECT_FLOAT_EQ(w.normalized(), keep ? 0.5f : 0.0f);
    EXPECT_EQ(w.animator->getBool("seated"), keep);
  }
}

TEST(AnimatorStates, CrossfadeBlendsFromTheStateLeft) {
  auto c = std::make_shared<cb::AnimatorController>("fade");
  c->addState("low",
              cb::ClipBuilder("low", 1).loop().curve("", "Probe", "alpha", {{0, 0}, {1, 0}}));
  c->addState("high",
              cb::ClipBuilder("high", 1).loop().curve("", "Probe", "alpha", {{0, 10}, {1, 10}}));
  // The two clips hold alpha at 0 and at 10, so its value shows the weight of the blend directly.
  c->addTransition("low", "high").onTrigger("up").withDuration(0.5f);
  AnimWorld w(c);
  w.frames(1);
  w.animator->setTrigger("up");
  w.frames(1);
  EXPECT_TRUE(w.animator->isInTransition());
  // From the start of the blend the state entered is the current one, and the state left is the
  // previous one.
  EXPECT_EQ(w.state(), "high");
  EXPECT_EQ(w.animator->previousStateInfo().name, "low");
  EXPECT_FLOAT_EQ(w.probe->alpha, 0.0f);
  w.frames(1);
  // 0.25 s into a blend of 0.5 s both states weigh half: 0 × 0.5 + 10 × 0.5 = 5.
  EXPECT_FLOAT_EQ(w.probe->alpha, 5.0f);
  w.frames(1);
  EXPECT_FALSE(w.animator->isInTransition());
  EXPECT_FLOAT_EQ(w.probe->alpha, 10.0f);
}

TEST(AnimatorStates, UpperLayerOverridesByItsWeight) {
  for (float weight : {1.0f, 0.5f}) {
    SCOPED_TRACE(weight);
    auto c = std::make_shared<cb::AnimatorController>("layers");
    c->addState("base", cb::ClipBuilder("base", 1)
                            .curve("", "Probe", "alpha", {{0, 2}})
                            .curve("", "", "localPosition.x", {{0, 3}}));
    int upper = c->addLayer("upper", weight);
    c->addState("lift", cb::ClipBuilder("lift", 1).curve("", "Probe", "alpha", {{0, 6}}), upper);
    AnimWorld w(c);
    w.frames(1);
    // The upper value replaces the base by its weight: 2 + 4 × 1 = 6, or 2 + 4 × 0.5 = 4.
    EXPECT_FLOAT_EQ(w.probe->alpha, 2 + (6 - 2) * weight);
    EXPECT_FLOAT_EQ(w.object->localPosition().x, 3.0f);  // not keyed above: the base layer's
  }
}

TEST(AnimatorStates, MisconfiguredControllersAreReportedOnce) {
  cb::LogCapture log;
  auto c = std::make_shared<cb::AnimatorController>("broken");
  c->addState("a", plainClip("a"));
  // One transition leads to a state that does not exist and the next starts from one, so "go" has
  // nowhere to take the animator and it stays in a.
  c->addTransition("a", "missing").onTrigger("go");
  c->addTransition("gone", "a").onTrigger("go");
  AnimWorld w(c);
  w.animator->setTrigger("go");
  w.animator->setTrigger("unknown");
  w.animator->setTrigger("unknown");
  w.frames(2);
  EXPECT_EQ(w.state(), "a");
  EXPECT_EQ(log.count("'missing'"), 1);
  EXPECT_EQ(log.count("'gone'"), 1);
  EXPECT_EQ(log.count("'unknown'"), 1);

  w.animator->controller = nullptr;  // nothing to play: nothing happens, nothing breaks
  w.frames(1);
  // Without a controller there is no current state, which the index -1 stands for.
  EXPECT_EQ(w.animator->currentStateInfo().stateIndex, -1);
}
