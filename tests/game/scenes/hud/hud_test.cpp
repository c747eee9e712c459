#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/animator_system.hpp"
#include "engine/core/core.hpp"
#include "engine/input/input_system.hpp"
#include "engine/ui/ui.hpp"
#include "game/scenes/hud/hud.hpp"

namespace {

namespace ui = cb::ui;

// Every handle of HudObjects, as describe() lists them.
struct Handles : cb::NullFields {
  struct Entry {
    std::string name;
    std::string type;
    cb::HandleId id;
  };
  std::vector<Entry> all;
  void reference(std::string_view n, cb::HandleId& id, const cb::RefInfo& info) override {
    all.push_back({std::string(n), std::string(info.typeName), id});
  }
  template <class T>
  T* get(const Entry& e) const {
    cb::Ref<T> r;
    r.setId(e.id);
    return r.get();
  }
};

class Hud : public ::testing::Test {
 protected:
  // Systems before the engine: it still calls them while it shuts down.
  cb::InputSystem input;
  cb::Engine engine;
  ui::UiSystem uiSystem{engine};
  cb::AnimatorSystem animators{engine};
  game::HudObjects hud;
  Handles handles;

  Hud() {
    cb::Log::get().setEcho(false);
    engine.addSystem(&input);
    engine.addSystem(&uiSystem);
    engine.registerScene("GamePlay", [this](cb::Scene& s) {
      auto& bus = s.create("Bus");
      game::HudOptions options;
      options.mapTarget = &bus;
      hud = game::buildHud(s, options);
    });
    engine.loadSceneNow("GamePlay");
    frames(2);
    hud.describe(handles);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.runFrame(1.0 / 60);
  }
};

TEST_F(Hud, BuildsEveryObjectWithOnlyThePlayingHudShown) {
  ASSERT_GT(handles.all.size(), 60u);
  for (const auto& e : handles.all) {
    cb::Ref<cb::Behaviour> b;
    b.setId(e.id);
    // Read each handle as what its field holds: an object or a behaviour.
    bool set =
        e.type == "SceneObject" ? handles.get<cb::SceneObject>(e) != nullptr : b.get() != nullptr;
    EXPECT_TRUE(set) << e.name << " is not set";
  }
  const std::vector<cb::SceneObject*> shown = {
      hud.canvas.get(),         hud.mainCanvasButtons.get(),
      hud.miniMap.get(),        hud.objectiveFullPanel.get(),
      hud.playerControls.get(), hud.steeringArea.get(),
      hud.pedalArea.get(),      hud.miniMapCamera.get()};
  for (auto* o : shown) {
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(o->activeInHierarchy()) << o->path();
  }
  const std::vector<cb::SceneObject*> hidden = {
      hud.pausePnl.get(),    hud.losePnl.get(),         hud.loadingPnl.get(),
      hud.fadeImage.get(),   hud.fuelPnl.get(),         hud.fuelReFillStationBtn.get(),
      hud.bigMap.get(),      hud.bigMapCamera.get(),    hud.objectivePnl.get(),
      hud.taskBtnPnl.get(),  hud.timerPnl.get(),        hud.taskCompletePnl.get(),
      hud.taskfailPnl.get(), hud.messageContainer.get()};
  for (auto* o : hidden) {
    ASSERT_NE(o, nullptr);
    EXPECT_FALSE(o->activeInHierarchy()) << o->path();
  }
  EXPECT_EQ(hud.souns->type, ui::ImageType::Filled);
  EXPECT_EQ(hud.souns->fillAmount, 1.0f);
  // Clicks are the gameplay scene's to wire.
  for (const auto& e : handles.all) {
    if (auto* b = e.type == "Button" ? handles.get<ui::Button>(e) : nullptr) {
      EXPECT_TRUE(b->onClick.persistent.empty() && b->onClick.runtimeCount() == 0) << e.name;
    }
  }
}

// Each button, with the panel it sits on switched on, is at least 48 px a side at 1280x720 and a
// tap at its centre reaches it; on a wide phone screen it is still on screen and reachable.
TEST_F(Hud, EveryButtonIsAReachableTouchTargetWhenItsPanelIsShown) {
  int checked = 0;
  for (glm::ivec2 screen : {glm::ivec2(1280, 720), glm::ivec2(2340, 1080), glm::ivec2(960, 720)}) {
    SCOPED_TRACE(std::to_string(screen.x) + "x" + std::to_string(screen.y));
    uiSystem.setScreenSize(screen);
    for (const auto& e : handles.all) {
      auto* button = e.type == "Button" ? handles.get<ui::Button>(e) : nullptr;
      if (!button) continue;
      SCOPED_TRACE(e.name);
      // Switch on whatever hides it (its panel), and let the panel come in.
      std::vector<cb::SceneObject*> opened;
      for (cb::SceneObject* o = &button->object(); o; o = o->parent())
        if (!o->activeSelf()) opened.push_back(o), o->setActive(true);
      frames(30);
      ui::RectTransform* rt = button->object().get<ui::RectTransform>();
      if (screen == glm::ivec2(1280, 720)) {
        EXPECT_GE(rt->screenRect().size.x, 48.0f);
        EXPECT_GE(rt->screenRect().size.y, 48.0f);
      }
      auto refusal = uiSystem.tapRefusal(button->object());
      EXPECT_FALSE(refusal.has_value()) << *refusal;
      int clicks = 0;
      int id = button->onClick.addListener([&] { ++clicks; });
      uiSystem.tap(button->object());
      EXPECT_EQ(clicks, 1);
      button->onClick.removeListener(id);
      for (cb::SceneObject* o : opened) o->setActive(false);
      ++checked;
    }
  }
  EXPECT_EQ(checked, 3 * 30) << "every button of the HUD and its panels";
}

TEST_F(Hud, FadeAndPopupAnimatorsTakeInAndOut) {
  std::vector<std::pair<const char*, cb::Animator*>> animators = {
      {"fadeImage", hud.fadeImage->get<cb::Animator>()}, {"messageAnim", hud.messageAnim.get()}};
  for (auto* panel :
       {hud.pausePnl.get(), hud.fuelPnl.get(), hud.objectivePnl.get(), hud.taskCompletePnl.get(),
        hud.taskfailPnl.get(), hud.losePnl.get(), hud.loadingPnl.get(), hud.bigMap.get()})
    animators.emplace_back(panel->name.c_str(), panel->get<cb::Animator>());
  for (auto& [name, anim] : animators) {
    SCOPED_TRACE(name);
    ASSERT_NE(anim, nullptr);
    EXPECT_TRUE(anim->hasParameter("in"));
    EXPECT_TRUE(anim->hasParameter("out"));
    EXPECT_EQ(anim->updateMode, cb::AnimatorUpdateMode::RealTime) << "panels move during a pause";
  }

  // The fade goes to black on "in" and clear on "out", staying on and never taking a touch.
  engine.setTimeScale(0);
  cb::SceneObject& fade = *hud.fadeImage.get();
  auto* black = fade.get<ui::Image>();
  fade.setActive(true);
  fade.get<cb::Animator>()->setTrigger("in");
  frames(40);
  EXPECT_NEAR(black->color.a, 1.0f, 1e-4f);
  fade.get<cb::Animator>()->setTrigger("out");
  frames(40);
  EXPECT_NEAR(black->color.a, 0.0f, 1e-4f);
  EXPECT_TRUE(fade.activeSelf());
  EXPECT_FALSE(uiSystem.tapRefusal(hud.pauseBtn->object()).has_value());

  // A panel shown during the pause slides up and fades in on real time.
  hud.pausePnl->setActive(true);
  frames(1);
  auto* card = hud.pausePnl->find("Card")->get<ui::RectTransform>();
  auto* group = hud.pausePnl->get<ui::CanvasGroup>();
  EXPECT_LT(card->anchoredPosition.y, -10.0f);
  EXPECT_LT(group->alpha, 0.5f);
  frames(30);
  EXPECT_NEAR(card->anchoredPosition.y, 0.0f, 1e-3f);
  EXPECT_NEAR(group->alpha, 1.0f, 1e-4f);
  engine.setTimeScale(1);

  // The popup slides in on a message, and a message during its slide-out turns it straight round.
  hud.messageSystem->showMessage("Paid Toll Tax is:  -100");
  frames(1);
  EXPECT_TRUE(hud.messageContainer->activeSelf());
  EXPECT_EQ(hud.messageAnim->currentStateInfo().name, "in");
  frames(3 * 60);
  EXPECT_EQ(hud.messageAnim->currentStateInfo().name, "out");
  hud.messageSystem->showMessage("You need at last 100.");
  frames(1);
  EXPECT_EQ(hud.messageAnim->currentStateInfo().name, "in");
  EXPECT_EQ(hud.messageText->text, "You need at last 100.");
}

}  // namespace
