/*
 * Checks when the message popup slides in, slides out and is hidden, and what the message system
 * offers by name. The timing test replays a table of steps on a fresh Popup, looks at the popup
 * before and after every frame, and compares the changes it saw with the frames the table expects.
 * The second test builds a bare message system to check its operations, its reference fields and
 * how it gets its animator.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/anim/anim.hpp"
#include "engine/core/core.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "game/play/message_system.hpp"

namespace {

// Twentieths of a second are whole frames: 3 s is frame 60, 2.9 s frame 58.
constexpr double kFrame = 0.05;
// Frames in one second: 20 * 0.05 = 1. The table's times are built on it, so it must change
// together with kFrame.
constexpr int kSecond = 20;

// The popup as the HUD builds it: a behaviour on an object that stays on, a container below it
// with the text and an animator on real time.
struct Popup {
  cb::Engine engine;
  cb::AnimatorSystem animators{engine};
  game::MessageSystem* messages = nullptr;
  cb::SceneObject* container = nullptr;
  cb::Animator* anim = nullptr;
  cb::ui::Text* text = nullptr;

  // Loads the scene at once, so every pointer is set when the constructor returns. The builder
  // captures this object's address, so a Popup must not be copied or moved.
  Popup() {
    cb::Log::get().setEcho(false);
    engine.registerScene("S", [&](cb::Scene& s) {
      auto& root = s.create("MessagePopup");
      container = &s.create("Container", &root);
      container->add<cb::ui::RectTransform>();
      text = container->add<cb::ui::Text>();
      cb::PanelAnimation slide;
      slide.offset = {0, 160};
      anim = container->add<cb::Animator>(cb::makePanelController(slide),
                                          cb::AnimatorUpdateMode::RealTime);
      messages = root.add<game::MessageSystem>();
      messages->messageContainer = container;
      messages->messageText = text;
      messages->anim = anim;
    });
    engine.loadSceneNow("S");
  }
  // Returns a copy of the name, so it can still be compared after the animator has moved on.
  std::string state() const { return std::string(anim->currentStateInfo().name); }
};

// What happens at a frame before it runs.
struct Step {
  // Counted from 0. Steps on the same frame run in table order, which lets the half-speed case set
  // the time scale before its message.
  int frame;
  std::string message;    // empty: the big map opens (the popup is closed by hand)
  // Takes precedence over the message, so an empty text beside it does not close the popup. 0 is a
  // real value, a pause; only a negative one means unused.
  double timeScale = -1;  // >= 0: set the time scale instead
};

struct Case {
  const char* name;
  std::vector<Step> steps;
  // Must reach past the last expected hide, since each case ends by checking that the popup is
  // hidden; the rest of the run would reveal an extra slide-out.
  int frames;
  // In frames of elapsed time: when "out" fires, when the container is hidden.
  std::vector<int> outAt;
  std::vector<int> hiddenAt;
  // Counts entries into "in" only: a message that arrives while the popup is already in adds
  // nothing.
  int slideIns;  // times the popup starts sliding in
  std::string lastText;
};

TEST(MessageSystem, TimingOfThePopupInScaledTime) {
  const std::string toll = "Paid Toll Tax is:  -100", fewCoins = "You need at last 100.";
  // The waits are 60 frames until "out" and 20 more until hidden, counted from the latest message.
  // A second message at frame 40 gives 100 and 120. One at 63, during the slide-out, cancels the
  // hide due at 80 and gives 123 and 143. At half speed they become 120 and 160. A pause from 20
  // to 80 leaves 40 frames to wait, so "out" comes at 120.
  const std::vector<Case> cases = {
      {"one message: out at 3 s (not 2.9 s), hidden 1 s later",
       {{0, toll}},
       6 * kSecond,
       {3 * kSecond},
       {4 * kSecond},
       1,
       toll},
      {"a second message 2 s later restarts the wait; out fires once",
       {{0, "Hit With Traffic Car Fine:  -10"}, {2 * kSecond, "Break Traffic signal Fine:  -10"}},
       8 * kSecond,
       {5 * kSecond},
       {6 * kSecond},
       1,
       "Break Traffic signal Fine:  -10"},
      {"a message during the slide-out slides in again",
       {{0, fewCoins}, {3 * kSecond + 3, toll}},
       9 * kSecond,
       {3 * kSecond, 6 * kSecond + 3},
       {7 * kSecond + 3},
       2,
       toll},
      {"half speed doubles the waits",
       {{0, "", 0.5}, {0, fewCoins}},
       9 * kSecond,
       {6 * kSecond},
       {8 * kSecond},
       1,
       fewCoins},
      {"a pause holds the popup up",
       {{0, fewCoins}, {kSecond, "", 0}, {4 * kSecond, "", 1}},
       9 * kSecond,
       {6 * kSecond},
       {7 * kSecond},
       1,
       fewCoins},
      {"the big map hides it at once; the next message shows it again",
       {{0, toll}, {kSecond, ""}, {2 * kSecond, fewCoins}},
       7 * kSecond,
       {5 * kSecond},
       {kSecond, 6 * kSecond},
       2,
       fewCoins},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new engine for each case, so no time scale or pending wait carries over.
    Popup p;
    // The builder leaves the container active, so it is the message system that has switched it
    // off by now.
    EXPECT_FALSE(p.container->activeSelf()) << "hidden from the start";
    std::vector<int> outs, hides;
    int ins = 0;
    bool shown = false;
    std::string before = p.state();
    // Compares with the previous look and records only changes, so the 20 frames spent in "out"
    // count once.
    auto watch = [&](int elapsed) {
      bool now = p.container->activeSelf();
      if (shown && !now) hides.push_back(elapsed);
      shown = now;
      std::string state = p.state();
      if (state == "out" && before != "out") outs.push_back(elapsed);
      if (state == "in" && before != "in") ++ins;
      before = state;
    };
    for (int f = 0; f < c.frames; ++f) {
      for (const Step& s : c.steps) {
        if (s.frame != f) continue;
        if (s.timeScale >= 0) p.engine.setTimeScale(s.timeScale);
        else if (s.message.empty()) p.messages->manualDisappearMessagePanel();
        else p.messages->showMessage(s.message);
      }
      // Looks before the frame too, so a step that acts at once is logged at its own frame: the
      // big map opened at frame 20 gives a hide at 20, not 21.
      watch(f);
      p.engine.runFrame(kFrame);
      watch(f + 1);
    }
    EXPECT_EQ(outs, c.outAt);
    EXPECT_EQ(hides, c.hiddenAt);
    EXPECT_EQ(ins, c.slideIns);
    EXPECT_EQ(p.text->text, c.lastText);
    EXPECT_FALSE(p.container->activeSelf());
  }
}

TEST(MessageSystem, ListsItsOperationsAndFieldsAndFindsItsAnimator) {
  cb::Engine engine;
  game::MessageSystem* messages = nullptr;
  cb::Animator* own = nullptr;
  engine.registerScene("S", [&](cb::Scene& s) {
    auto& root = s.create("MessagePopup");
    // The animator is on the message system's own object and the field is left unset, so the check
    // after loading shows that the system found it by itself.
    own = root.add<cb::Animator>(cb::makePanelController());
    messages = root.add<game::MessageSystem>();
  });
  engine.loadSceneNow("S");
  EXPECT_EQ(messages->anim.get(), own);
  const auto& ops = cb::BehaviourType::of<game::MessageSystem>().operations(*messages);
  for (const char* op : {"showMessage", "manualDisappearMessagePanel", "wfs"})
    EXPECT_NE(ops.find(op), nullptr) << op;
  EXPECT_EQ(ops.find("showMessage")->kind, cb::OpArgKind::String);
  // Overrides only the reference callback, so the list holds just the reference fields, in the
  // order they are described.
  struct Names : cb::NullFields {
    std::vector<std::string> refs;
    void reference(std::string_view n, cb::HandleId&, const cb::RefInfo&) override {
      refs.emplace_back(n);
    }
  } names;
  messages->describe(names);
  EXPECT_EQ(names.refs, (std::vector<std::string>{"messageContainer", "messageText", "anim"}));
  // Calling by name, as the driver and delayed calls do; a message with no popup set is harmless.
  EXPECT_TRUE(cb::callOperation(*messages, "showMessage", std::string("Paid Toll Tax is:  -100")));
  // Also runs a frame, so that anything the message left for later is carried out without a
  // container or text.
  engine.runFrame(0.05);
}

}  // namespace
