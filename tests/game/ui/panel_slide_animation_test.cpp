#include <gtest/gtest.h>

#include "engine/audio/audio.hpp"
#include "game/ui/panel_slide_animation.hpp"
#include "tests/engine/ui/ui_fixture.hpp"

namespace {

using game::PanelSlideAnimation;
using Side = PanelSlideAnimation::SlideFrom;

// Panels on a canvas; 2000 units a second at 60 frames a second are 33.3 units a frame.
class PanelSlideTest : public uitest::UiTest {
 protected:
  cb::AudioSystem audio{cb::AudioBackend::Null};

  PanelSlideTest() { engine.addSystem(&audio); }
  ~PanelSlideTest() override { engine.removeSystem(&audio); }

  // Builds `n` panels at `designed`, each sliding from `side`, chained one after another.
  std::vector<PanelSlideAnimation*> panels(
      int n, Side side, glm::vec2 designed, bool chain = true,
      std::function<void(PanelSlideAnimation&, cb::Scene&)> more = {}) {
    std::vector<PanelSlideAnimation*> out;
    build([&](cb::Scene& s) {
      auto& c = uitest::canvas(s, "Canvas");
      for (int i = 0; i < n; ++i) {
        auto& p = uitest::element(s, c, "Panel" + std::to_string(i), {.position = designed});
        auto* slide = p.add<PanelSlideAnimation>();
        slide->slideFrom = side;
        if (more) more(*slide, s);
        if (chain && i > 0) out.back()->playWhenThisEnds.push_back(slide);
        out.push_back(slide);
      }
    });
    return out;
  }
  static glm::vec2 at(PanelSlideAnimation* p) { return p->getRect->anchoredPosition; }
  // Frames until the panel arrives (at most `limit`); -1 when it does not.
  int framesToArrive(PanelSlideAnimation* p, int limit = 400) {
    for (int i = 1; i <= limit; ++i) {
      frame();
      if (p->endedAnimation || (!p->enabled() && at(p) == p->originalPosition)) return i;
    }
    return -1;
  }
};

// The start lines are absolute: a panel designed beyond one starts inside it and slides outwards.
TEST_F(PanelSlideTest, EachSideStartsOnItsFixedLineAndSlidesToTheDesignedPlace) {
  struct Case {
    Side side;
    glm::vec2 designed, start;
  };
  const Case cases[] = {
      {Side::Left, {0, 40}, {-2000, 40}},   {Side::Right, {0, 40}, {2000, 40}},
      {Side::Top, {30, 0}, {30, 1000}},     {Side::Buttom, {30, 0}, {30, -1000}},
      {Side::Left, {-2500, 0}, {-2000, 0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(k.side) << " to " << k.designed.x);
    auto p = panels(1, k.side, k.designed)[0];
    EXPECT_EQ(p->originalPosition, k.designed);
    EXPECT_EQ(at(p), k.start);
    frame();
    EXPECT_EQ(at(p), k.start) << "waits for Animate";
    p->Animate();
    frame();
    const glm::vec2 travelled = at(p) - k.start;
    EXPECT_NEAR(glm::length(travelled), 2000.0f / 60, 1e-3f);
    EXPECT_GT(glm::dot(travelled, k.designed - k.start), 0);
    EXPECT_GT(framesToArrive(p), 0);
    EXPECT_EQ(at(p), k.designed);
  }
}

// Real time: a panel comes in at full speed with the game paused.
TEST_F(PanelSlideTest, SlidesAtTheSameSpeedWhateverTheTimeScale) {
  for (double scale : {1.0, 0.001, 0.0}) {
    SCOPED_TRACE(scale);
    auto p = panels(1, Side::Left, {0, 0})[0];
    engine.time().timeScale = scale;
    p->Animate();
    EXPECT_EQ(framesToArrive(p), 60);
  }
}

TEST_F(PanelSlideTest, AChainComesInOneAfterAnotherEachOnTheFrameAfterItsPredecessorArrives) {
  auto ps = panels(3, Side::Right, {0, 0});
  ps[0]->Animate();
  std::vector<int> arrived(3, -1), left(3, -1);
  for (int f = 1; f <= 400; ++f) {
    frame();
    for (int i = 0; i < 3; ++i) {
      if (left[i] < 0 && at(ps[i]).x < 2000) left[i] = f;
      if (arrived[i] < 0 && at(ps[i]).x == 0) arrived[i] = f;
    }
  }
  EXPECT_EQ(arrived[0], 60);
  for (int i = 1; i < 3; ++i) {
    EXPECT_EQ(left[i], arrived[i - 1] + 1) << "panel " << i;
    EXPECT_EQ(arrived[i], arrived[i - 1] + 60) << "panel " << i;
  }
}

TEST_F(PanelSlideTest, WithoutActWhenEnabledItSlidesOnceThenWaitsToBeSwitchedOnAgain) {
  auto ps = panels(2, Side::Left, {0, 0});
  ps[0]->Animate();
  EXPECT_EQ(framesToArrive(ps[0]), 60);
  EXPECT_FALSE(ps[0]->enabled());
  EXPECT_FALSE(ps[0]->endedAnimation);  // switching off clears it
  EXPECT_TRUE(ps[1]->actNow);

  // Put back at its start: Animate does nothing while the behaviour is off.
  ps[0]->SetOffset();
  ps[0]->Animate();
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_EQ(at(ps[0]), glm::vec2(-2000, 0));

  // Switched on again, actNow still holds: it slides in once more and sets its successor off again.
  framesToArrive(ps[1]);
  ps[1]->actNow = false;
  ps[0]->setEnabled(true);
  EXPECT_EQ(framesToArrive(ps[0]), 60);
  EXPECT_TRUE(ps[1]->actNow);
  EXPECT_FALSE(ps[0]->enabled());
}

TEST_F(PanelSlideTest, WithActWhenEnabledEverySwitchOnSlidesItInAgain) {
  auto p = panels(1, Side::Buttom, {0, 0}, false,
                  [](PanelSlideAnimation& s, cb::Scene&) { s.actWhenEnabled = true; })[0];
  // The first of its 30 frames was the scene's first frame.
  EXPECT_EQ(framesToArrive(p), 29);
  EXPECT_TRUE(p->enabled());
  frame();
  EXPECT_TRUE(p->endedAnimation);
  p->object().setActive(false);
  EXPECT_FALSE(p->endedAnimation);
  p->object().setActive(true);
  EXPECT_EQ(at(p), glm::vec2(0, -1000));
  EXPECT_EQ(framesToArrive(p), 30);
}

TEST_F(PanelSlideTest, TheSlideSoundPlaysDuringTheSlideOnlyWhenAsked) {
  for (bool playSound : {true, false}) {
    SCOPED_TRACE(playSound);
    cb::AudioSource* source = nullptr;
    auto p = panels(1, Side::Left, {0, 0}, false, [&](PanelSlideAnimation& s, cb::Scene& scene) {
      s.playSound = playSound;
      source = scene.create("Whoosh").add<cb::AudioSource>();
      source->playOnAwake = false;
      source->clip = cb::AudioClip::make("whoosh", 1, std::vector<float>(48000 * 10, 0.1f));
      s.slidingAudioSource = source;
    })[0];
    p->Animate();
    frame();
    EXPECT_EQ(source->isPlaying(), playSound);
    framesToArrive(p);
    EXPECT_FALSE(source->isPlaying());
    // Not stopped by the panel when it was not asked to play it.
    if (!playSound) {
      source->play();
      p->setEnabled(true);
      frame();
      EXPECT_TRUE(source->isPlaying());
    }
  }
}

}  // namespace
