/*
 * Drives buttons with simulated touches and checks which click listeners ran, how the button is
 * tinted and how several fingers are kept apart. The ButtonTest cases share one centred button
 * with two listeners, a persistent one bound by name and a runtime one, both appending to a global
 * list. The order and length of that list are the evidence for each click. The last test builds
 * its own scene with two buttons.
 */
#include "ui_fixture.hpp"

namespace uitest {
namespace {

// Global because the scene creates the Listener itself; SetUp clears it so that no test sees the
// calls of another.
std::vector<std::string> gCalls;

struct Listener : cb::Behaviour {
  void clicked() { gCalls.push_back("persistent"); }
  // The name registered here must match the one given to addPersistent in SetUp, which refers to
  // the method by string.
  void operations(cb::Operations& ops) override { ops.add("clicked", &Listener::clicked); }
};

class ButtonTest : public UiTest {
 protected:
  void SetUp() override {
    gCalls.clear();
    build([](cb::Scene& s) {
      auto& root = canvas(s, "Canvas");
      auto& b = button(s, root, "Button", {.size = {200, 100}});
      b.get<ui::Button>()->onClick.addPersistent(s.create("Listener").add<Listener>(), "clicked");
    });
    button_ = &get<ui::Button>("/Canvas/Button");
    button_->onClick.addListener([] { gCalls.push_back("runtime"); });
  }
  ui::Button* button_ = nullptr;
};

TEST_F(ButtonTest, PersistentListenersRunFirstAndRemoveAllKeepsThem) {
  // The middle of the screen. The 200 by 100 button is centred there, so it spans x 540 to 740 and
  // y 310 to 410; (650, 370) is inside and (900, 360) is outside.
  tap({640, 360});
  EXPECT_EQ(gCalls, (std::vector<std::string>{"persistent", "runtime"}));
  button_->onClick.removeAllListeners();
  gCalls.clear();
  tap({640, 360});
  EXPECT_EQ(gCalls, (std::vector<std::string>{"persistent"}));
}

TEST_F(ButtonTest, AClickIsPressAndReleaseInsideWhileInteractable) {
  using P = cb::TouchPhase;
  struct Step {
    glm::vec2 at;
    P phase;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    bool interactable;
    int clicks;
  } cases[] = {
      {"press and release inside", {{{640, 360}, P::Began}, {{650, 370}, P::Ended}}, true, 1},
      {"slide off and release outside",
       {{{640, 360}, P::Began}, {{900, 360}, P::Moved}, {{900, 360}, P::Ended}},
       true,
       0},
      {"slide off and back",
       {{{640, 360}, P::Began},
        {{900, 360}, P::Moved},
        {{640, 360}, P::Moved},
        {{640, 360}, P::Ended}},
       true,
       1},
      {"press outside, release inside",
       {{{900, 360}, P::Began}, {{640, 360}, P::Moved}, {{640, 360}, P::Ended}},
       true,
       0},
      {"canceled", {{{640, 360}, P::Began}, {{640, 360}, P::Canceled}}, true, 0},
      {"not interactable", {{{640, 360}, P::Began}, {{640, 360}, P::Ended}}, false, 0},
      // Down and up between two frames reach the UI as one ended touch.
      {"down and up within one frame", {{{640, 360}, P::Ended}}, true, 1},
  };
  // The cases run on the same button one after another, so each must leave it released: a press
  // left over from "canceled" would spoil the next one.
  for (const auto& c : cases) {
    button_->interactable = c.interactable;
    gCalls.clear();
    for (const auto& s : c.steps) touch(s.at, s.phase);
    frame();
    // One click adds two entries, one from each listener, hence twice the count.
    EXPECT_EQ(static_cast<int>(gCalls.size()), 2 * c.clicks) << c.name;
  }
}

TEST_F(ButtonTest, TintShowsPressedAndDisabledWithoutTouchingTheColour) {
  auto& img = get<ui::Image>("/Canvas/Button");
  img.color = {0.2f, 0.4f, 0.6f, 1};
  touch({640, 360}, cb::TouchPhase::Began);
  EXPECT_TRUE(button_->isPressed());
  EXPECT_EQ(img.tint(), button_->pressedColor);
  touch({640, 360}, cb::TouchPhase::Stationary);
  // The drawn colour is the product of the image's own colour and the tint, so the colour set by
  // the scene survives a change of state.
  EXPECT_EQ(ui.drawList().vertices.at(0).color, img.color * button_->pressedColor);
  touch({640, 360}, cb::TouchPhase::Ended);
  EXPECT_FALSE(button_->isPressed());
  EXPECT_EQ(img.tint(), button_->normalColor);
  button_->interactable = false;
  frame();
  EXPECT_EQ(img.tint(), button_->disabledColor);
  EXPECT_EQ(img.color, glm::vec4(0.2f, 0.4f, 0.6f, 1));
}

TEST_F(ButtonTest, DriverTapGoesThroughTheTouchPath) {
  // No value means that the tap was not refused.
  EXPECT_EQ(ui.tap(find("/Canvas/Button")), std::nullopt);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"persistent", "runtime"}));
  // A finger held on the button is not disturbed by the driver's tap.
  touch({640, 360}, cb::TouchPhase::Began);
  ui.tap(find("/Canvas/Button"));
  EXPECT_TRUE(button_->isPressed());
  touch({640, 360}, cb::TouchPhase::Ended);
  // The list is not cleared in between: two entries from the first driver tap, two from the second
  // and two from the held finger's own release make 6.
  EXPECT_EQ(gCalls.size(), 6u);
}

TEST_F(UiTest, EachTouchIsItsOwnPointer) {
  int other = 0;
  build([](cb::Scene& s) {
    auto& root = canvas(s, "Canvas");
    button(s, root, "Brake", {.position = {-300, 0}});
    button(s, root, "Horn", {.position = {300, 0}});
  });
  get<ui::Button>("/Canvas/Horn").onClick.addListener([&] { ++other; });
  auto& brake = get<ui::Button>("/Canvas/Brake");
  // Finger 0 holds Brake at 640 - 300 while finger 1 presses and releases Horn at 640 + 300.
  // Finger 1's release must click Horn and leave the press on Brake alone.
  touch({340, 360}, cb::TouchPhase::Began, 0);
  touch({940, 360}, cb::TouchPhase::Began, 1);
  touch({940, 360}, cb::TouchPhase::Ended, 1);
  EXPECT_EQ(other, 1);
  EXPECT_TRUE(brake.isPressed());
  EXPECT_TRUE(ui.isTouchOverUi(0));
  touch({340, 360}, cb::TouchPhase::Ended, 0);
  EXPECT_FALSE(brake.isPressed());
}

}  // namespace
}  // namespace uitest
