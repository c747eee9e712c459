/*
 * Checks how SDL events turn into input state and window changes. Events are built by hand, pushed
 * on SDL's own queue and pumped by the platform; each feed then begins one input frame, so a test
 * steps through frames by feeding and reads the results from the shared Input singleton. The base
 * fixture resets that singleton in SetUp, so held keys and touches do not carry over between
 * tests. The stick test needs no window and calls the conversion directly.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

#include "engine/platform/sdl/sdl_input_feed.hpp"
#include "offscreen_fixture.hpp"

namespace {

using cb::Input;
using cb::TouchPhase;

class SdlEvents : public Offscreen {
 protected:
  // Pushes the events, lets the platform pump them, and starts a frame of input.
  void feed(std::initializer_list<SDL_Event> events) {
    // SDL_PushEvent takes a non-const pointer and copies the event into its queue, so a loop copy
    // of each read-only list element is enough.
    for (SDL_Event e : events) SDL_PushEvent(&e);
    pumped = platform->pumpEvents();
    // Begun after the pump, so the checks that follow see these events as this frame's.
    Input::get().beginFrame();
  }
  static SDL_Event key(SDL_Keycode sym, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = sym;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    return e;
  }
  static SDL_Event mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
    }
    return e;
  }
  // x and y are fractions of the window from 0 to 1, as SDL reports fingers, while mouse events
  // carry pixels.
  static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  }
  const cb::Touch* touchWithId(int id) const {
    for (const auto& t : Input::get().touches())
      if (t.id == id) return &t;
    return nullptr;
  }
  bool pumped = true;
};

TEST_F(SdlEvents, KeysGoInByTheirSdlNames) {
  feed({key(SDLK_a, true), key(SDLK_LEFT, true)});
  EXPECT_TRUE(Input::get().keyDown("A"));
  EXPECT_TRUE(Input::get().key("Left"));
  EXPECT_EQ(Input::get().axis("Horizontal"), -1.0f);
  feed({key(SDLK_a, false)});
  EXPECT_TRUE(Input::get().keyUp("A"));
  EXPECT_FALSE(Input::get().key("A"));
  feed({key(SDLK_ESCAPE, true)});
  EXPECT_TRUE(Input::get().keyDown("back"));
}

TEST_F(SdlEvents, MouseIsTouchZeroWhileTheButtonIsDown) {
  feed({mouse(SDL_MOUSEMOTION, 5, 5)});
  EXPECT_EQ(Input::get().touchCount(), 0);  // hovering is not touching
  feed({mouse(SDL_MOUSEBUTTONDOWN, 10, 20)});
  ASSERT_NE(touchWithId(0), nullptr);
  EXPECT_EQ(touchWithId(0)->phase, TouchPhase::Began);
  EXPECT_EQ(touchWithId(0)->position, glm::vec2(10, 20));
  feed({mouse(SDL_MOUSEMOTION, 30, 25)});
  EXPECT_EQ(touchWithId(0)->phase, TouchPhase::Moved);
  EXPECT_EQ(touchWithId(0)->delta, glm::vec2(20, 5));
  feed({mouse(SDL_MOUSEBUTTONUP, 30, 25)});
  EXPECT_EQ(touchWithId(0)->phase, TouchPhase::Ended);
  // With no new events this only moves on a frame: the ended touch was visible for one frame and
  // is now gone.
  feed({});
  EXPECT_EQ(Input::get().touchCount(), 0);
}

TEST_F(SdlEvents, FingersTakeTheLowestFreeIdFromOneInWindowPixels) {
  feed({finger(SDL_FINGERDOWN, 501, 0.5f, 0.5f), finger(SDL_FINGERDOWN, 502, 0.25f, 0.75f)});
  ASSERT_NE(touchWithId(1), nullptr);
  ASSERT_NE(touchWithId(2), nullptr);
  // In the 320 by 240 window the fingers land at (160, 120) and (80, 180).
  EXPECT_EQ(touchWithId(1)->position, glm::vec2(size.x * 0.5f, size.y * 0.5f));
  EXPECT_EQ(touchWithId(2)->position, glm::vec2(size.x * 0.25f, size.y * 0.75f));
  feed({finger(SDL_FINGERUP, 501, 0.5f, 0.5f)});
  EXPECT_EQ(touchWithId(1)->phase, TouchPhase::Ended);
  feed({finger(SDL_FINGERDOWN, 503, 0.1f, 0.1f)});
  ASSERT_NE(touchWithId(1), nullptr);  // the freed id is used again
  EXPECT_EQ(touchWithId(1)->phase, TouchPhase::Began);
  EXPECT_EQ(touchWithId(2)->phase, TouchPhase::Stationary);
}

TEST_F(SdlEvents, TextOnlyWhenAskedAndQuitEndsThePump) {
  EXPECT_FALSE(SDL_IsTextInputActive());
  EXPECT_FALSE(platform->textInputActive());
  platform->startTextInput();
  EXPECT_TRUE(SDL_IsTextInputActive());
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  std::strcpy(text.text.text, "Ödön");
  feed({text});
  EXPECT_EQ(Input::get().textEntered(), "Ödön");
  platform->stopTextInput();
  EXPECT_FALSE(platform->textInputActive());

  // Still the result of the text feed, showing that ordinary events keep the pump going.
  EXPECT_TRUE(pumped);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  feed({quit});
  EXPECT_FALSE(pumped);
}

TEST_F(SdlEvents, ResizingTheWindowChangesTheScreenSizeAndTheFrame) {
  SDL_SetWindowSize(platform->window(), 400, 300);
  feed({});
  EXPECT_EQ(platform->screenSize(), glm::ivec2(400, 300));
  engine->runFrame(1.0 / 60);
  cb::Image img = renderer->readFrame();
  EXPECT_EQ(img.width, 400);
  EXPECT_EQ(img.height, 300);
}

// Raw values are scaled to about -1 to 1, and what lies past the 0.15 dead zone is stretched over
// the full range. 3000 is about 0.09, so it gives 0; 16384 is about 0.5, so it gives 0.35 / 0.85,
// about 0.41.
TEST(SdlStick, DeadZoneThenFullRange) {
  struct Case {
    Sint16 raw;
    float value;
  } cases[] = {{0, 0},     {3000, 0},    {-3000, 0},
               {32767, 1}, {-32768, -1}, {16384, (0.5f - 0.15f) / 0.85f}};
  for (const auto& c : cases)
    EXPECT_NEAR(cb::SdlInputFeed::stickValue(c.raw), c.value, 1e-3f) << c.raw;
}

}  // namespace
