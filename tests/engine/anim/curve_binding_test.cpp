/*
 * Checks the path from keyframes to the values they drive. The first test evaluates curves by
 * themselves; the others play them through an AnimWorld or a scene of their own and read the
 * result from the probe, the transforms and the active flags. They also cover how a binding finds
 * its target: it is looked up once, looked for again when the object is gone, reported once when
 * it cannot be found, and resolved separately for each copy of an object.
 */
#include <glm/gtc/quaternion.hpp>

#include "tests/engine/anim/anim_fixture.hpp"

using namespace animtest;

namespace {

cb::ControllerPtr oneState(cb::ClipPtr clip) {
  auto c = std::make_shared<cb::AnimatorController>("curves");
  c->addState("s", std::move(clip));
  return c;
}

// Gives the angle in degrees of the turn that leads from one rotation to the other. A quaternion
// and its negative are the same rotation, hence the absolute value of the dot product; the cap at
// 1 keeps a rounding excess from turning acos into NaN.
float angleBetween(const glm::quat& a, const glm::quat& b) {
  return glm::degrees(2 * std::acos(std::min(1.0f, std::fabs(glm::dot(a, b)))));
}

}  // namespace

TEST(AnimationCurve, EvaluatesBetweenAndBeyondItsKeys) {
  struct Case {
    const char* name;
    cb::AnimationCurve curve;
    float at;
    float expected;
  };
  const std::vector<cb::Keyframe> keys = {{1, 10}, {3, 30}};
  // Time 1.5 is a quarter of the way from key 1 to key 3. Linear gives 10 + 20 × 0.25 = 15; eased
  // gives 3 × 0.25² − 2 × 0.25³ = 0.15625 of the way, so 13.125. With tangents of 10, the slope
  // (30 − 10) / (3 − 1), the eased curve falls back on the line and gives 15 again.
  const std::vector<Case> cases = {
      {"linear between", {keys}, 1.5f, 15},
      {"before the first key", {keys}, 0, 10},
      {"after the last key", {keys}, 9, 30},
      {"steps hold the key before", {keys, cb::Interpolation::Step}, 2.9f, 10},
      {"steps at a key", {keys, cb::Interpolation::Step}, 3, 30},
      {"eased at a quarter", {keys, cb::Interpolation::Smooth}, 1.5f, 10 + 20 * 0.15625f},
      {"eased at the middle", {keys, cb::Interpolation::Smooth}, 2, 20},
      {"tangents along the slope are a line",
       {{{1, 10, 10, 10}, {3, 30, 10, 10}}, cb::Interpolation::Smooth},
       1.5f,
       15},
      {"keys given out of order", {{{3, 30}, {1, 10}}}, 2.5f, 25},
  };
  for (const Case& k : cases) EXPECT_NEAR(k.curve.evaluate(k.at), k.expected, 1e-4f) << k.name;
}

TEST(AnimationCurves, DriveBehaviourFieldsAndTheObjectsTransformAndActiveFlag) {
  AnimWorld w(oneState(cb::ClipBuilder("clip", 1)
                           .curve("", "Probe", "alpha", {{0, 0}, {1, 1}})
                           .curve("", "Probe", "offset.y", {{0, 0}, {1, 4}})
                           .step("", "Probe", "lit", {{0, 0}, {0.5f, 1}})
                           .curve("", "Probe", "level", {{0, 0}, {1, 10}})
                           .curve("", "Probe", "mood", {{0, 0}, {1, 2}})
                           .curve("", "", "localPosition.x", {{0, 0}, {1, 10}})
                           .curve("", "", "localScale", {{0, 1}, {1, 3}})
                           .curve("", "", "localEulerAngles.x", {{0, 0}, {1, 160}})
                           .curve("", "", "localEulerAngles.y", {{0, 30}})
                           .active("Child", {{0, 1}, {0.5f, 0}})));
  w.frames(1);  // 0.25
  EXPECT_TRUE(w.child->activeSelf());
  EXPECT_FALSE(w.probe->lit);
  w.frames(1);  // 0.5
  EXPECT_FLOAT_EQ(w.probe->alpha, 0.5f);
  EXPECT_FLOAT_EQ(w.probe->offset.y, 2.0f);
  // Only offset.y is keyed, so the other component of the vector has to keep its value.
  EXPECT_FLOAT_EQ(w.probe->offset.x, 0.0f);
  EXPECT_TRUE(w.probe->lit);
  EXPECT_EQ(w.probe->level, 5);
  // Halfway from 0 to 2 the curve gives 1, the number of Mood::Busy.
  EXPECT_EQ(w.probe->mood, Mood::Busy);
  EXPECT_FLOAT_EQ(w.object->localPosition().x, 5.0f);
  // A curve bound to the whole scale sets the three axes alike: 1 + (3 − 1) × 0.5 = 2.
  EXPECT_EQ(w.object->localScale(), glm::vec3(2.0f));
  EXPECT_FALSE(w.child->activeSelf());

  // 160° about x reads back as other angles; the y curve must not knock the x one off course.
  for (int i = 0; i < 2; ++i) {
    w.frames(1);
    // Each frame adds 160 × 0.25 = 40 degrees to the 80 reached at 0.5 s, so the checks are at 120
    // and 160. Rotations are compared, not euler angles, since the same rotation can be written
    // with different angles.
    const float x = 80 + 40 * (i + 1);
    EXPECT_LT(angleBetween(w.object->localRotation(), cb::eulerToQuat({x, 30, 0})), 0.01f) << x;
  }
}

TEST(AnimationCurves, FieldsAreLookedUpOnceNotEveryFrame) {
  AnimWorld w(oneState(cb::ClipBuilder("clip", 1)
                           .loop()
                           .curve("", "Probe", "alpha", {{0, 0}, {1, 1}})
                           .curve("", "Probe", "offset.x", {{0, 0}, {1, 1}})));
  w.frames(1);
  // The first frame may call describe() to find the fields; from then on the count has to stand
  // still.
  const int afterFirst = w.probe->describeCalls;
  w.frames(20);
  EXPECT_EQ(w.probe->describeCalls, afterFirst);
  EXPECT_FLOAT_EQ(w.probe->alpha, 0.25f);  // 21 frames: 5.25 s into a looping second
}

TEST(AnimationCurves, ATargetThatGoesAwayIsLookedForAgain) {
  cb::LogCapture log;
  AnimWorld w(oneState(
      cb::ClipBuilder("clip", 1).loop().curve("Child", "", "localPosition.y", {{0, 0}, {1, 4}})));
  w.frames(1);
  EXPECT_FLOAT_EQ(w.child->localPosition().y, 1.0f);

  w.engine.destroy(*w.child);
  // The new object has the same name and parent, so the path "Child" leads to it. The clip's time
  // ran on meanwhile: three frames make 0.75 s, and 4 × 0.75 = 3.
  cb::SceneObject& replacement = w.engine.createObject("Child", w.object);
  w.frames(2);
  EXPECT_FLOAT_EQ(replacement.localPosition().y, 3.0f);

  // Gone for good: nothing is written, the animator goes on, the log says so once.
  w.engine.destroy(replacement);
  // State time goes on without a target: 3 + 4 frames of 0.25 s give 1.75.
  w.frames(4);
  EXPECT_EQ(log.count("no object 'Child'"), 1);
  EXPECT_FLOAT_EQ(w.normalized(), 1.75f);
}

TEST(AnimationCurves, UnknownTargetsAreReportedOnceAndTheRestStillPlays) {
  cb::LogCapture log;
  // Four ways to miss: no such object, no such field on a behaviour that is there, no such
  // component, and no such property of the object itself. Each would come up again in every frame,
  // yet may be logged only once.
  AnimWorld w(oneState(cb::ClipBuilder("clip", 1)
                           .curve("Nope", "", "localPosition.x", {{0, 1}})
                           .curve("", "Probe", "noSuchField", {{0, 1}})
                           .curve("", "Image", "color.a", {{0, 1}})
                           .curve("", "", "worldPosition", {{0, 1}})
                           .curve("", "Probe", "alpha", {{0, 0}, {1, 1}})));
  w.frames(4);
  EXPECT_FLOAT_EQ(w.probe->alpha, 1.0f);
  EXPECT_EQ(log.count("no object 'Nope'"), 1);
  EXPECT_EQ(log.count("noSuchField"), 1);
  EXPECT_EQ(log.count("has no Image"), 1);
  EXPECT_EQ(log.count("worldPosition"), 1);
}

TEST(AnimationCurves, ACopyAnimatesItsOwnObjects) {
  cb::Engine engine;
  cb::AnimatorSystem system(engine);
  auto controller = oneState(
      cb::ClipBuilder("clip", 1).curve("Door", "", "localEulerAngles.y", {{0, 0}, {1, 90}}));
  cb::SceneObject* bus = nullptr;
  engine.registerScene("S", [&](cb::Scene& s) {
    bus = &s.create("bus");
    s.create("Door", bus);
    bus->add<cb::Animator>(controller);
  });
  engine.loadSceneNow("S");
  engine.runFrame(0.25);

  // Copied when the original is 0.25 s into the clip. From here on the copy stays one frame, 90 ×
  // 0.25 = 22.5 degrees, behind, and each animator has to turn the Door under its own object.
  cb::SceneObject& copy = engine.instantiate(*bus);
  engine.runFrame(0.25);
  EXPECT_NEAR(bus->find("Door")->localEulerAngles().y, 45, 1e-3);
  EXPECT_NEAR(copy.find("Door")->localEulerAngles().y, 22.5, 1e-3);  // the copy starts afresh
  engine.runFrame(0.25);
  EXPECT_NEAR(bus->find("Door")->localEulerAngles().y, 67.5, 1e-3);
  EXPECT_NEAR(copy.find("Door")->localEulerAngles().y, 45, 1e-3);
}
