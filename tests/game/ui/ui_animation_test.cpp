#include <gtest/gtest.h>

#include <cmath>

#include "game/ui/ui_animation.hpp"
#include "tests/engine/ui/ui_fixture.hpp"

namespace {

using game::UIAnimation;
using Style = UIAnimation::ANIM_STYLE;
using Type = UIAnimation::ANIM_TYPE;

// A button on a canvas with a UIAnimation, started by hand (playOnAwake off) so that frames count
// from the call. With 0.02 s physics steps each frame adds 0.01 to a routine's elapsed counter.
class UIAnimationTest : public uitest::UiTest {
 protected:
  UIAnimation* anim = nullptr;
  cb::ui::RectTransform* rect = nullptr;
  cb::ui::Image* image = nullptr;
  int moveEnds = 0, scaleEnds = 0, rotateEnds = 0, fadeEnds = 0;

  void make(std::function<void(UIAnimation&)> configure, bool withImage = true) {
    moveEnds = scaleEnds = rotateEnds = fadeEnds = 0;
    build([&](cb::Scene& s) {
      auto& c = uitest::canvas(s, "Canvas");
      auto& b = uitest::image(s, c, "Button", {});
      rect = b.get<cb::ui::RectTransform>();
      image = b.get<cb::ui::Image>();
      image->color = {0.2f, 0.4f, 0.6f, 1};
      anim = b.add<UIAnimation>();
      anim->rectTransform = rect;
      if (withImage) anim->selfImage = image;
      anim->playOnAwake = false;
      configure(*anim);
    });
    anim->move_endEvent.addListener([this] { ++moveEnds; });
    anim->scale_endEvent.addListener([this] { ++scaleEnds; });
    anim->rotate_endEvent.addListener([this] { ++rotateEnds; });
    anim->fade_endEvent.addListener([this] { ++fadeEnds; });
  }
  void frames(int n, double dt = 1.0 / 60) {
    for (int i = 0; i < n; ++i) engine.runFrame(dt);
  }
  // A ONE_TIME move along x over 0.1 (ten steps of 0.01), far enough not to arrive early.
  void moveFar() {
    make([](UIAnimation& a) {
      a.move_finalDestination = {10000, 0};
      a.move_duration = 0.1f;
      a.move_EndOfAnimation = true;
    });
  }
};

// Play's first step runs at once; each frame after it takes one more. Time scale and frame length
// make no difference, the physics step length does: the count is of frames, not seconds.
TEST_F(UIAnimationTest, StepsAFixedAmountPerFrameWhateverTheTimeScale) {
  struct Case {
    double frameTime, timeScale, fixedStep;
    int landingFrame;  // frames after Play at which the value reaches the target
  };
  const Case cases[] = {
      {1.0 / 60, 1, 0.02, 9}, {1.0 / 30, 1, 0.02, 9}, {1.0 / 60, 0.001, 0.02, 9},
      {1.0 / 60, 0, 0.02, 9}, {1.0 / 60, 1, 0.04, 4},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message()
                 << "frame " << k.frameTime << " scale " << k.timeScale << " step " << k.fixedStep);
    moveFar();
    engine.time().timeScale = k.timeScale;
    engine.time().fixedDeltaTime = k.fixedStep;
    anim->Play();
    EXPECT_TRUE(anim->isPlaying);
    if (k.fixedStep == 0.02) {
      // Smooth-stepped linear curve, blended from the value as it stands: 280, then 1290.88.
      EXPECT_NEAR(rect->anchoredPosition.x, 280, 1e-2f);
      frames(1, k.frameTime);
      EXPECT_NEAR(rect->anchoredPosition.x, 1290.88f, 1e-1f);
      frames(k.landingFrame - 2, k.frameTime);
    } else {
      frames(k.landingFrame - 1, k.frameTime);
    }
    EXPECT_GT(10000 - rect->anchoredPosition.x, 0.01f);
    frames(1, k.frameTime);
    EXPECT_EQ(rect->anchoredPosition, glm::vec2(10000, 0));
    // Arrival is seen on the following frame: then the end event, once.
    EXPECT_EQ(moveEnds, 0);
    EXPECT_TRUE(anim->isPlaying);
    frames(1, k.frameTime);
    EXPECT_EQ(moveEnds, 1);
    EXPECT_FALSE(anim->isPlaying);
    frames(5, k.frameTime);
    EXPECT_EQ(moveEnds, 1);
    EXPECT_EQ(rect->anchoredPosition, glm::vec2(10000, 0));
  }
}

TEST_F(UIAnimationTest, AnElementAlreadyThereLandsAndEndsOnTheFirstFrame) {
  make([](UIAnimation& a) {
    a.move_finalDestination = {0.005f, 0};
    a.move_EndOfAnimation = true;
  });
  anim->Play();
  EXPECT_EQ(rect->anchoredPosition, glm::vec2(0.005f, 0));
  EXPECT_EQ(moveEnds, 1);
  EXPECT_FALSE(anim->isPlaying);
}

// A loop goes to the end, back to the recorded start, and again; only the move tells of each
// return, and a loop never clears isPlaying.
TEST_F(UIAnimationTest, LoopsRaiseOnlyTheMoveEventOncePerCycle) {
  for (Style style : {Style::MOVE, Style::SCALE}) {
    SCOPED_TRACE(static_cast<int>(style));
    make([style](UIAnimation& a) {
      a.animationType = style;
      a.animationT = Type::LOOP;
      a.move_finalDestination = {50, 0};
      a.move_duration = 0.1f;
      a.move_EndOfAnimation = true;
      a.scale_finalScale = glm::vec3(1.5f);
      a.scale_duration = 0.1f;
      a.scale_EndOfAnimation = true;
    });
    moveEnds = scaleEnds = 0;
    anim->Play();
    // Each turn back towards the end is a return to the start (the next leg starts in the frame
    // of arrival, so the exact start value is never seen between frames).
    auto value = [&] {
      return style == Style::MOVE ? rect->anchoredPosition.x : rect->localScale.x;
    };
    float last = value();
    bool falling = false;
    int returns = 0;
    for (int i = 0; i < 200; ++i) {
      frames(1);
      const float now = value();
      if (falling && now > last) ++returns;
      if (now != last) falling = now < last;
      last = now;
    }
    EXPECT_GE(returns, 3);
    EXPECT_TRUE(anim->isPlaying);
    if (style == Style::MOVE) {
      EXPECT_EQ(moveEnds, returns);
    } else {
      EXPECT_EQ(scaleEnds, 0);
    }
  }
}

TEST_F(UIAnimationTest, AFadeChangesOnlyTheOpacityAndTellsOfItsEndOnce) {
  make([](UIAnimation& a) {
    a.animationType = Style::FADE;
    a.fade_finalAlpha = 0;
    a.fade_duration = 0.1f;
    a.fade_endOfAnimation = true;
  });
  EXPECT_EQ(anim->first_alpha, 1);
  anim->Play();
  frames(30);
  EXPECT_EQ(image->color, glm::vec4(0.2f, 0.4f, 0.6f, 0));
  EXPECT_EQ(fadeEnds, 1);
  EXPECT_FALSE(anim->isPlaying);
}

TEST_F(UIAnimationTest, AFadeWithoutAnImageSaysSoAndLeavesIsPlayingSet) {
  cb::LogCapture log;
  make([](UIAnimation& a) { a.animationType = Style::FADE; }, false);
  EXPECT_TRUE(std::isnan(anim->first_alpha));
  anim->Play();
  frames(3);
  EXPECT_TRUE(anim->isPlaying);
  EXPECT_EQ(image->color.a, 1);
  bool said = false;
  for (auto& line : log.lines())
    said |= line.text == "Fade can only available for game objects that have image component";
  EXPECT_TRUE(said);
}

// Angles are read back in [0, 360): a target outside that range is never reached.
TEST_F(UIAnimationTest, RotationsLandInsideTheTurnAndRunOnOutsideIt) {
  struct Case {
    float target;
    bool lands;
  };
  for (Case k : {Case{90, true}, Case{-90, false}, Case{400, false}}) {
    SCOPED_TRACE(k.target);
    make([&](UIAnimation& a) {
      a.animationType = Style::ROTATE;
      a.rotate_finalRotation = {0, 0, k.target};
      a.rotate_duration = 0.1f;
      a.rotate_EndOfAnimation = true;
    });
    rotateEnds = 0;
    anim->Play();
    frames(100);
    EXPECT_EQ(anim->isPlaying, !k.lands);
    EXPECT_EQ(rotateEnds, k.lands ? 1 : 0);
    if (k.lands) {
      EXPECT_FLOAT_EQ(rect->rotation, 90);
    }
  }
}

TEST_F(UIAnimationTest, ReversePlayStopsTheForwardRunAndGoesBackWithoutEvents) {
  make([](UIAnimation& a) {
    a.animationType = Style::SCALE;
    a.scale_finalScale = glm::vec3(2);
    a.scale_duration = 0.5f;
    a.scale_EndOfAnimation = true;
  });
  anim->Play();
  frames(10);
  ASSERT_GT(rect->localScale.x, 1.01f);
  anim->ReversePlay();
  frames(100);
  EXPECT_EQ(rect->localScale, glm::vec3(1));
  EXPECT_EQ(scaleEnds, 0);
  // Reverse leaves isPlaying as the stopped forward run had it.
  EXPECT_TRUE(anim->isPlaying);
}

TEST_F(UIAnimationTest, AConstantZeroCurveNeverMovesTheValue) {
  make([](UIAnimation& a) {
    a.curve = cb::TweenCurve::constant(0);
    a.move_finalDestination = {100, 0};
    a.move_duration = 0.1f;
  });
  anim->Play();
  frames(100);
  EXPECT_EQ(rect->anchoredPosition, glm::vec2(0));
  EXPECT_TRUE(anim->isPlaying);
}

// MoveUI and its kin add to what runs; Play stops all of it first.
TEST_F(UIAnimationTest, TheUIOperationsAddRoutinesAndPlayStopsThemAll) {
  make([](UIAnimation& a) {
    a.animationType = Style::MOVE;
    a.move_finalDestination = {100, 0};
    a.scale_finalScale = glm::vec3(2);
  });
  anim->MoveUI(rect, 10);
  anim->ScaleUI(rect, 10);
  frames(5);
  EXPECT_GT(rect->anchoredPosition.x, 0);
  EXPECT_GT(rect->localScale.x, 1);
  anim->Play();
  const glm::vec3 scale = rect->localScale;
  frames(5);
  EXPECT_EQ(rect->localScale, scale);
}

// A loop whose start and end are within reach of each other has nothing to step: it takes one
// cycle a frame instead of never finishing the frame.
TEST_F(UIAnimationTest, ALoopWithNothingToTravelDoesNotHoldUpTheFrame) {
  make([](UIAnimation& a) {
    a.animationT = Type::LOOP;
    a.move_finalDestination = {0.001f, 0};
    a.move_EndOfAnimation = true;
  });
  anim->Play();
  frames(4);
  EXPECT_EQ(moveEnds, 5);
}

TEST_F(UIAnimationTest, ApproximationComparesLikeKindsAndLetsOthersPass) {
  using B = UIAnimation::Boxed;
  struct Case {
    B a1, a2;
    bool near;
  };
  const Case cases[] = {
      {B{}, B{1.0f}, true},
      {B{glm::vec2(0)}, B{glm::vec2(0.006f, 0.006f)}, true},
      {B{glm::vec2(0)}, B{glm::vec2(0.008f, 0.008f)}, false},
      {B{glm::vec3(1)}, B{glm::vec3(1, 1, 1.02f)}, false},
      {B{0.5f}, B{0.505f}, true},
      {B{0.5f}, B{0.52f}, false},
      {B{0.5f}, B{glm::vec2(9)}, true},
      {B{glm::vec3(0)}, B{}, true},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(UIAnimation::Approximation(cases[i].a1, cases[i].a2, 0.01f), cases[i].near)
        << "case " << i;
  }
}

TEST_F(UIAnimationTest, PlayOnAwakeStartsAtStartAndSwitchingOffEndsTheRun) {
  build([&](cb::Scene& s) {
    auto& c = uitest::canvas(s, "Canvas");
    auto& b = uitest::element(s, c, "Panel", {});
    anim = b.add<UIAnimation>();
    anim->move_finalDestination = {100, 0};
    rect = b.get<cb::ui::RectTransform>();
  });
  EXPECT_TRUE(anim->isPlaying);
  frames(3);
  const glm::vec2 at = rect->anchoredPosition;
  EXPECT_GT(at.x, 0);
  anim->object().setActive(false);
  anim->object().setActive(true);
  frames(3);
  EXPECT_EQ(rect->anchoredPosition, at);
}

}  // namespace
