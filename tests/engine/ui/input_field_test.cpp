/*
 * Exercises a text field from focus to end of edit, using taps, keys and typed text as a user
 * would. The fixture builds one field with a text and a placeholder, and its listeners append to
 * changes_, ended_ and requests_, so tests can check the order and number of notifications as well
 * as the final text. A field must be tapped before it accepts typing, and input takes effect when
 * a frame runs.
 */
#include "ui_fixture.hpp"

namespace uitest {
namespace {

class InputFieldTest : public UiTest {
 protected:
  void SetUp() override {
    build([](cb::Scene& s) {
      auto& root = canvas(s, "Canvas");
      auto& field = image(s, root, "Name", {.size = {400, 60}});
      auto* f = field.add<ui::InputField>();
      f->characterLimit = 6;
      // Stretched anchors add this size to the parent's, so both texts are 400 - 20 = 380 wide and
      // as high as the field.
      Box fill{.anchorMin = {0, 0}, .anchorMax = {1, 1}, .size = {-20, 0}};
      auto& shown = element(s, field, "Text", fill);
      auto* text = shown.add<ui::Text>();
      text->raycastTarget = false;
      auto& hint = element(s, field, "Placeholder", fill);
      hint.add<ui::Text>()->text = "Your name";
      f->textComponent = text;
      f->placeholder = hint.get<ui::Text>();
      image(s, root, "Elsewhere", {.position = {0, -200}});
    });
    field_ = &get<ui::InputField>("/Canvas/Name");
    field_->onValueChanged.addListener([this](const std::string& t) { changes_.push_back(t); });
    field_->onEndEdit.addListener([this](const std::string& t) { ended_.push_back(t); });
    ui.onTextInputRequest = [this](bool on, ui::Rect r) { requests_.push_back({on, r}); };
  }
  // The listeners write into this fixture, which goes before the engine ends the edit.
  void TearDown() override {
    field_->onValueChanged.removeAllListeners();
    field_->onEndEdit.removeAllListeners();
  }
  // Queues the text as input and runs the frame that consumes it, so callers can check the result
  // straight away.
  void type(std::string_view text) {
    cb::Input::get().addText(text);
    frame();
  }
  ui::InputField* field_ = nullptr;
  std::vector<std::string> changes_, ended_;
  std::vector<std::pair<bool, ui::Rect>> requests_;
};

TEST_F(InputFieldTest, TypingBackspaceLimitAndReturn) {
  tap({640, 360});
  ASSERT_TRUE(field_->isFocused());
  ASSERT_EQ(requests_.size(), 1u);
  EXPECT_TRUE(requests_[0].first);
  // The request carries the field's screen rectangle: 640 - 200, 360 - 30, then its size.
  EXPECT_EQ(requests_[0].second, ui::Rect({440, 330}, {400, 60}));

  type("Héllo");
  EXPECT_EQ(field_->text(), "Héllo");
  EXPECT_EQ(get<ui::Text>("/Canvas/Name/Text").text, "Héllo");
  EXPECT_FALSE(get<ui::Text>("/Canvas/Name/Placeholder").enabled());
  key("Backspace");
  key("Backspace");
  key("Backspace");
  key("Backspace");
  EXPECT_EQ(field_->text(), "H");  // the two-byte letter went in one press
  // "H" leaves room for five more characters, so "ello " fits and the rest is dropped.
  type("ello wide world");
  EXPECT_EQ(field_->text(), "Hello ");  // six characters at most
  key("Return");
  EXPECT_FALSE(field_->isFocused());
  EXPECT_EQ(ended_, (std::vector<std::string>{"Hello "}));
  // Text typed in one frame gives one change, while the four backspaces give one each.
  EXPECT_EQ(changes_, (std::vector<std::string>{"Héllo", "Héll", "Hél", "Hé", "H", "Hello "}));
  ASSERT_EQ(requests_.size(), 2u);
  EXPECT_FALSE(requests_[1].first);

  // Not focused: typing goes nowhere.
  type("x");
  EXPECT_EQ(field_->text(), "Hello ");
}

TEST_F(InputFieldTest, PressingElsewhereEndsTheEditAndEmptyTextShowsThePlaceholder) {
  tap({640, 360});
  type("Ann");
  // The press lands on Elsewhere, 200 below the centre.
  tap({640, 560});
  EXPECT_FALSE(field_->isFocused());
  EXPECT_EQ(ended_, (std::vector<std::string>{"Ann"}));
  // Setting the text from code is reported to onValueChanged too, as the last check shows.
  field_->setText("");
  frame();
  EXPECT_TRUE(get<ui::Text>("/Canvas/Name/Placeholder").enabled());
  EXPECT_EQ(changes_.back(), "");
}

TEST_F(InputFieldTest, ContentTypeFiltersAndPasswordHides) {
  field_->contentType = ui::ContentType::IntegerNumber;
  tap({640, 360});
  // The leading minus and the digits stay; the letters and the second minus, which is not at the
  // start, are dropped.
  type("-4a2-b");
  EXPECT_EQ(field_->text(), "-42");
  field_->contentType = ui::ContentType::Password;
  frame();
  EXPECT_EQ(get<ui::Text>("/Canvas/Name/Text").text, "***");
}

TEST_F(InputFieldTest, CaretBlinksOnRealTimeDuringAPause) {
  // Stops scaled time, so a caret driven by it would never change.
  engine.setTimeScale(0);
  tap({640, 360});
  auto& text = get<ui::Text>("/Canvas/Name/Text");
  // 0.85 blinks a second: on for the first 0.588 s of each 1.176 s.
  std::vector<bool> seen;
  // Samples at the first frame to reach each time: 0.3 is in the first on phase, 0.7 is past 0.588
  // and so off, and 1.3 is 0.124 into the second cycle, so on again.
  for (double t : {0.3, 0.7, 1.3}) {
    while (engine.time().unscaledTime < t) frame();
    seen.push_back(text.caretVisible());
  }
  EXPECT_EQ(seen, (std::vector<bool>{true, false, true}));
  // The caret is the one quad as wide as caretWidth, at the end of the text.
  const auto& list = ui.drawList();
  // Relies on the last sample having left the caret visible.
  std::size_t caretQuads = 0;
  for (std::size_t v = 0; v < list.vertices.size(); v += 4)
    if (std::abs(quadBounds(list, v, 4).size.x - field_->caretWidth) < 0.01f) ++caretQuads;
  EXPECT_EQ(caretQuads, 1u);
}

}  // namespace
}  // namespace uitest
