/*
 * Runs cb::Tween inside a real engine and reads back the property it drives. Hud loads a scene
 * with a UI button that carries a scale tween, and a bare object beside it. A test adjusts the
 * tween's fields, calls play, lets engine time pass in fixed frames and compares the value with
 * the one worked out by hand. Completions are counted through the tween's onComplete event.
 */
#include <gtest/gtest.h>

#include "engine/core/core.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "packages/tween/tween.hpp"

namespace {

// Eighths of a second are whole frames.
constexpr double kFrame = 1.0 / 80.0;

// The HUD's fuel button (a UI element with an image and a label) and a plain 3D object.
struct Hud {
  cb::Engine engine;
  cb::SceneObject* button = nullptr;
  cb::SceneObject* sign = nullptr;
  cb::ui::RectTransform* rect = nullptr;
  cb::ui::Image* image = nullptr;
  cb::ui::Text* label = nullptr;
  cb::Tween* pulse = nullptr;
  int completions = 0;

  // The builder and the listener both capture this, so a Hud has to stay where it was constructed.
  // The object pointers are null until loadSceneNow has run the builder, which is why the listener
  // is added after it.
  Hud() {
    cb::Log::get().setEcho(false);
    engine.registerScene("S", [&](cb::Scene& s) {
      button = &s.create("FuelButton");
      rect = button->add<cb::ui::RectTransform>();
      image = button->add<cb::ui::Image>();
      label = button->add<cb::ui::Text>();
      pulse = button->add<cb::Tween>();
      // A linear run from 1 to 1.2 in half a second keeps expected values easy to work out: 0.25 s
      // is half way, so the scale is 1.1.
      pulse->kind = cb::TweenKind::Scale;
      pulse->from = glm::vec3(1);
      pulse->to = glm::vec3(1.2f);
      pulse->duration = 0.5f;
      pulse->easing = cb::Easing::Linear;
      sign = &s.create("Sign");
    });
    engine.loadSceneNow("S");
    pulse->onComplete.addListener([this] { ++completions; });
  }
  void seconds(double s) { engine.advance(s, kFrame); }
  float scale() const { return rect->localScale.x; }
};

}  // namespace

// Sample times count from play. Loop at 1.125 s has finished two rounds of 0.5 s and is 0.125 s
// into the third, a quarter of the way, hence 1.05. PingPong at 1.375 s has gone there and back in
// 1 s and is 0.375 s out again, three quarters of the way, hence 1.15.
TEST(Tween, ValuesFollowTheLoopModeOverTime) {
  struct Case {
    cb::TweenLoop loop;
    std::vector<std::pair<double, float>> samples;  // seconds after play, scale
  };
  const std::vector<Case> cases = {
      {cb::TweenLoop::Once, {{0, 1.0f}, {0.25, 1.1f}, {0.5, 1.2f}, {1.25, 1.2f}}},
      {cb::TweenLoop::Loop, {{0.25, 1.1f}, {0.75, 1.1f}, {1.125, 1.05f}}},
      {cb::TweenLoop::PingPong,
       {{0.25, 1.1f}, {0.5, 1.2f}, {0.75, 1.1f}, {1.0, 1.0f}, {1.375, 1.15f}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(static_cast<int>(k.loop));
    Hud h;
    h.pulse->loop = k.loop;
    h.pulse->play();
    double at = 0;
    for (auto [t, value] : k.samples) {
      // Samples are absolute times, so the engine is advanced by the difference from the one
      // before.
      h.seconds(t - at);
      at = t;
      EXPECT_NEAR(h.scale(), value, 1e-4f) << "at " << t << " s";
    }
    // A looping tween goes through its end values without reporting completion and is still
    // playing after the last sample.
    EXPECT_EQ(h.completions, k.loop == cb::TweenLoop::Once ? 1 : 0);
    EXPECT_EQ(h.pulse->isPlaying(), k.loop != cb::TweenLoop::Once);
  }
}

// The fuel button: play while the tank is empty; otherwise rewind to the start and pause. The
// check runs again and again, so playing an already playing tween must not restart it.
TEST(Tween, PlayGoesOnRewindRestoresTheStartAndPauseHolds) {
  Hud h;
  h.pulse->loop = cb::TweenLoop::PingPong;
  h.pulse->play();
  h.seconds(0.25);
  // This second play must change nothing: 0.25 s and 0.125 s add up to three quarters of the
  // duration, so 1.15. A restart would give 1.05.
  h.pulse->play();
  h.seconds(0.125);
  EXPECT_NEAR(h.scale(), 1.15f, 1e-4f);

  h.pulse->rewind();
  h.pulse->pause();
  // No frame has run since the rewind, so the start value has to be written by the call itself,
  // not by the next update.
  EXPECT_EQ(h.scale(), 1.0f);
  EXPECT_FALSE(h.pulse->isPlaying());
  h.seconds(1);
  EXPECT_EQ(h.scale(), 1.0f);

  h.pulse->play();
  h.seconds(0.25);
  h.pulse->pause();
  h.seconds(1);
  EXPECT_NEAR(h.scale(), 1.1f, 1e-4f);
  // Play after a pause resumes from the held 1.1; another 0.125 s brings it to 1.15.
  h.pulse->play();
  h.seconds(0.125);
  EXPECT_NEAR(h.scale(), 1.15f, 1e-4f);
}

// With the time scale at 0 only a tween on real time moves. The 0.6 s outlast its 0.5 s duration,
// so it finishes, while the one on game time stays at its start value.
TEST(Tween, RealTimeRunsThroughAPauseAndGameTimeWaitsForIt) {
  for (bool realTime : {true, false}) {
    SCOPED_TRACE(realTime ? "real time" : "game time");
    Hud h;
    h.engine.setTimeScale(0);
    h.pulse->useRealTime = realTime;
    h.pulse->play();
    h.seconds(0.6);
    EXPECT_EQ(h.completions, realTime ? 1 : 0);
    EXPECT_NEAR(h.scale(), realTime ? 1.2f : 1.0f, 1e-5f);
  }
}

TEST(Tween, OneShotCompletesOnceAndPlaysAgainFromTheStart) {
  Hud h;
  h.pulse->play();
  // The duration is 40 frames of 1/80 s. After 39 of them completion must not have fired, and the
  // next one fires it.
  h.seconds(39.0 / 80);
  EXPECT_EQ(h.completions, 0);
  h.seconds(1.0 / 80);
  EXPECT_EQ(h.completions, 1);
  h.seconds(1);
  EXPECT_EQ(h.completions, 1);
  // Unlike play after a pause, play after completion goes back to the start value at once, before
  // any frame runs.
  h.pulse->play();
  EXPECT_EQ(h.scale(), 1.0f);
  h.seconds(0.5);
  EXPECT_EQ(h.completions, 2);
}

// Each run stops half way through a one-second linear tween, so from 0 to (10, 20, 30) gives (5,
// 10, 15). A UI element takes x and y of that as its position and z as its rotation.
TEST(Tween, EachKindDrivesItsProperty) {
  struct Case {
    const char* name;
    cb::TweenKind kind;
    bool onUi;
    bool withGroup;
  };
  const std::vector<Case> cases = {
      {"move a UI element", cb::TweenKind::Move, true, false},
      {"move an object", cb::TweenKind::Move, false, false},
      {"scale an object", cb::TweenKind::Scale, false, false},
      {"rotate a UI element", cb::TweenKind::Rotate, true, false},
      {"rotate an object", cb::TweenKind::Rotate, false, false},
      {"fade the graphics", cb::TweenKind::Fade, true, false},
      {"fade through a canvas group", cb::TweenKind::Fade, true, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Hud h;
    cb::SceneObject& o = k.onUi ? *h.button : *h.sign;
    cb::ui::CanvasGroup* group = k.withGroup ? o.add<cb::ui::CanvasGroup>() : nullptr;
    cb::Tween* t = k.onUi ? h.pulse : o.add<cb::Tween>();
    t->kind = k.kind;
    t->from = glm::vec3(0);
    t->to = glm::vec3(10, 20, 30);
    // The expected alpha is 0.5 half way from 1 to 0.
    if (k.kind == cb::TweenKind::Fade) t->from = glm::vec3(1), t->to = glm::vec3(0);
    t->duration = 1;
    t->easing = cb::Easing::Linear;
    t->play();
    h.seconds(0.5);
    switch (k.kind) {
      case cb::TweenKind::Move:
        if (k.onUi) EXPECT_EQ(h.rect->anchoredPosition, glm::vec2(5, 10));
        else EXPECT_EQ(o.localPosition(), glm::vec3(5, 10, 15));
        break;
      case cb::TweenKind::Scale:
        EXPECT_EQ(o.localScale(), glm::vec3(5, 10, 15));
        break;
      case cb::TweenKind::Rotate:
        if (k.onUi) {
          EXPECT_FLOAT_EQ(h.rect->rotation, 15.0f);
        } else {
          glm::vec3 e = o.localEulerAngles();
          EXPECT_NEAR(e.x, 5, 1e-3f);
          EXPECT_NEAR(e.y, 10, 1e-3f);
          EXPECT_NEAR(e.z, 15, 1e-3f);
        }
        break;
      case cb::TweenKind::Fade:
        if (group) {
          EXPECT_FLOAT_EQ(group->alpha, 0.5f);
          // With a canvas group the fade goes into the group's alpha, and the image keeps its own
          // colour untouched.
          EXPECT_EQ(h.image->color.a, 1.0f);
        } else {
          EXPECT_FLOAT_EQ(h.image->color.a, 0.5f);
          EXPECT_FLOAT_EQ(h.label->color.a, 0.5f);
        }
        break;
    }
  }
}
