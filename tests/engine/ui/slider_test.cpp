/*
 * Drives a slider from code and by touch and compares the exact list of values its listener
 * received. SetUp builds the track with a fill and a handle, then hooks a listener that appends to
 * changes_. Each touch runs a frame, so a test can check values straight after it, while changes
 * made from code need a frame() before rectangles are read.
 */
#include "ui_fixture.hpp"

namespace uitest {
namespace {

// Writes one float field by name, as the driver and animation clips do.
struct SetFloat : cb::NullFields {
  std::string_view name;
  float to;
  SetFloat(std::string_view n, float v) : name(n), to(v) {}
  // The value arrives by reference, so assigning it writes back to whoever called; fields with
  // another name stay as they are.
  void value(std::string_view n, float& v) override {
    if (n == name) v = to;
  }
};

class SliderTest : public UiTest {
 protected:
  void SetUp() override {
    // A 400 x 40 track in the middle of the screen: x from 440 to 840.
    build([](cb::Scene& s) {
      auto& root = canvas(s, "Canvas");
      auto& slider = image(s, root, "Volume", {.size = {400, 40}});
      auto* sl = slider.add<ui::Slider>();
      // The fill has no width of its own and its anchors meet at the left edge, so the width the
      // tests measure comes from the slider.
      auto& fill =
          image(s, slider, "Fill", {.anchorMin = {0, 0}, .anchorMax = {0, 1}, .size = {0, 0}});
      auto& handle = image(s, slider, "Handle", {.size = {30, 50}});
      sl->fillRect = fill.get<ui::RectTransform>();
      sl->handleRect = handle.get<ui::RectTransform>();
    });
    slider_ = &get<ui::Slider>("/Canvas/Volume");
    slider_->onValueChanged.addListener([this](float v) { changes_.push_back(v); });
  }
  ui::Slider* slider_ = nullptr;
  std::vector<float> changes_;
};

// Seven writes give three events: the repeated 0.5, the 1 after the clamped 7, the silent 0.2 and
// the second 0.8 add nothing.
TEST_F(SliderTest, ChangesFromCodeFireOnlyWhenTheValueChanges) {
  slider_->setValue(0.5f);
  slider_->setValue(0.5f);
  slider_->setValue(7);  // clamped to 1
  slider_->setValue(1);
  slider_->setValueWithoutNotify(0.2f);
  SetFloat byName("value", 0.8f);
  slider_->describe(byName);
  SetFloat same("value", 0.8f);
  slider_->describe(same);
  EXPECT_EQ(changes_, (std::vector<float>{0.5f, 1.0f, 0.8f}));
  EXPECT_FLOAT_EQ(slider_->value(), 0.8f);
}

TEST_F(SliderTest, PressJumpsDragFollowsAndTheFillAndHandleShowTheValue) {
  // A value is (x - 440) / 400: 540 gives 0.25 and 740 gives 0.75, while 1000 lies past the end
  // and is held at 1. Lifting the finger there changes nothing.
  touch({540, 360}, cb::TouchPhase::Began);
  touch({740, 360}, cb::TouchPhase::Moved);
  touch({740, 300}, cb::TouchPhase::Moved);  // across the track only counts
  touch({1000, 360}, cb::TouchPhase::Moved);
  touch({1000, 360}, cb::TouchPhase::Ended);
  EXPECT_EQ(changes_, (std::vector<float>{0.25f, 0.75f, 1.0f}));

  slider_->setValue(0.25f);
  frame();
  ui::Rect fill = get<ui::RectTransform>("/Canvas/Volume/Fill").screenRect();
  EXPECT_NEAR(fill.min.x, 440, 0.01f);
  EXPECT_NEAR(fill.size.x, 100, 0.01f);
  EXPECT_NEAR(centre("/Canvas/Volume/Handle").x, 540, 0.01f);
}

TEST_F(SliderTest, GrabbingTheHandleKeepsTheValueUntilItMoves) {
  slider_->setValue(0.5f);
  // The handle must have moved to x 640 before the press, so that it covers 625 to 655 and 650
  // hits it.
  frame();
  changes_.clear();
  touch({650, 360}, cb::TouchPhase::Began);  // 10 px right of the handle's centre
  EXPECT_TRUE(changes_.empty());
  touch({750, 360}, cb::TouchPhase::Moved);
  touch({750, 360}, cb::TouchPhase::Ended);
  // The 10 px between finger and handle centre is kept during the drag: (750 - 10 - 440) / 400 =
  // 0.75, not 0.775.
  EXPECT_EQ(changes_, (std::vector<float>{0.75f}));
}

TEST_F(SliderTest, WholeNumbersAndReversedDirection) {
  slider_->minValue = 0;
  slider_->maxValue = 10;
  slider_->wholeNumbers = true;
  slider_->direction = ui::SliderDirection::RightToLeft;
  touch({540, 360}, cb::TouchPhase::Began);  // a quarter from the left is three quarters along
  touch({540, 360}, cb::TouchPhase::Ended);
  EXPECT_EQ(changes_, (std::vector<float>{8.0f}));  // 7.5 rounds up
  // The fill grows from the right: 8 of 10 is 320 px, from 840 back to 520.
  ui::Rect fill = get<ui::RectTransform>("/Canvas/Volume/Fill").screenRect();
  EXPECT_NEAR(fill.min.x, 520, 0.01f);
  EXPECT_NEAR(fill.max().x, 840, 0.01f);
}

TEST_F(SliderTest, NotInteractableIgnoresDrags) {
  slider_->interactable = false;
  touch({540, 360}, cb::TouchPhase::Began);
  touch({740, 360}, cb::TouchPhase::Moved);
  touch({740, 360}, cb::TouchPhase::Ended);
  EXPECT_TRUE(changes_.empty());
}

TEST_F(SliderTest, CopiesDriveTheirOwnFillAndKeepTheirValue) {
  slider_->setValue(0.5f);
  auto& copy = engine.instantiate(find("/Canvas/Volume"), &find("/Canvas"));
  auto* s = copy.get<ui::Slider>();
  // References to children must point into the copy, or moving the copy would resize the
  // original's fill.
  EXPECT_EQ(s->fillRect.get(), copy.find("Fill")->get<ui::RectTransform>());
  EXPECT_EQ(s->handleRect.get(), copy.find("Handle")->get<ui::RectTransform>());
  EXPECT_FLOAT_EQ(s->value(), 0.5f);
  s->setValue(1);
  frame();
  EXPECT_NEAR(copy.find("Fill")->get<ui::RectTransform>()->screenRect().size.x, 400, 0.01f);
  EXPECT_NEAR(get<ui::RectTransform>("/Canvas/Volume/Fill").screenRect().size.x, 200, 0.01f);
  EXPECT_EQ(changes_, (std::vector<float>{0.5f}));  // run-time listeners stay with the original
}

}  // namespace
}  // namespace uitest
