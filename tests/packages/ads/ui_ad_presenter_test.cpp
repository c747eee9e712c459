#include <gtest/gtest.h>

#include "engine/core/core.hpp"
#include "engine/input/input_system.hpp"
#include "engine/ui/ui.hpp"
#include "packages/ads/ad_network.hpp"
#include "packages/ads/banner_view.hpp"
#include "packages/ads/interstitial_ad.hpp"
#include "packages/ads/rewarded_ad.hpp"
#include "packages/ads/ui_ad_presenter.hpp"

namespace {

namespace ui = cb::ui;
constexpr double kFrame = 1.0 / 60;

// A game scene with a full-screen button of its own under wherever the ads go.
struct GameButton : cb::Behaviour {
  static inline int presses = 0;
  void press() { ++presses; }
  void operations(cb::Operations& ops) override { ops.add("press", &GameButton::press); }
};

void gameScene(cb::Scene& s) {
  auto& canvas = s.create("Hud");
  canvas.add<ui::Canvas>()->sortingOrder = 10;
  canvas.add<ui::RectTransform>();
  auto& b = s.create("Everything", &canvas);
  b.add<ui::RectTransform>()->stretch();
  b.add<ui::Image>();
  auto* logic = b.add<GameButton>();
  b.add<ui::Button>()->onClick.addPersistent(logic, "press");
}

class UiAdPresenterTest : public ::testing::Test {
 protected:
  UiAdPresenterTest() {
    cb::Input::get().reset();
    GameButton::presses = 0;
    network.settings().initLatency = 0;
    network.settings().loadLatency = 0;
    network.settings().interstitialAd = {"Headline", "Body"};
    network.setPresenter(&presenter);
    engine.addSystem(&input);
    engine.addSystem(&uiSystem);
    engine.addSystem(&network);
    engine.registerScene("Game", gameScene);
    engine.loadSceneNow("Game");
    network.initialize({});
    engine.runFrame(kFrame);
  }
  ~UiAdPresenterTest() override { cb::Input::get().reset(); }

  template <class T>
  std::shared_ptr<T> loaded() {
    auto ad = T::create("unit");
    ad->loadAd(cb::AdRequest::Builder().build());
    engine.runFrame(kFrame);
    return ad;
  }
  cb::SceneObject* view(std::string_view path) { return engine.findByPath(path); }
  std::string text(std::string_view path) {
    auto* o = view(path);
    return o && o->get<ui::Text>() ? o->get<ui::Text>()->text : "<none>";
  }
  std::vector<cb::SceneObject*> bannerViews() {
    std::vector<cb::SceneObject*> out;
    if (auto* root = presenter.root())
      for (auto* c : root->children())
        if (c->name == "Banner" && c->activeInHierarchy()) out.push_back(c);
    return out;
  }

  cb::InputSystem input;
  cb::AdNetwork network;
  cb::Engine engine;
  ui::UiSystem uiSystem{engine};
  cb::UiAdPresenter presenter{engine};
};

TEST_F(UiAdPresenterTest, BannersSitAtTheirCornersOnlyWhileVisible) {
  auto top = cb::BannerView::create("top", cb::AdSize::banner(), cb::AdPosition::Top);
  auto rect = cb::BannerView::create("rect", cb::AdSize::mediumRectangle(), cb::AdPosition::BottomRight);
  top->loadAd(cb::AdRequest::Builder().build());
  rect->loadAd(cb::AdRequest::Builder().build());
  rect->hide();
  engine.runFrame(kFrame);
  ASSERT_EQ(bannerViews().size(), 1u);
  uiSystem.layout();
  ui::Rect r = bannerViews()[0]->get<ui::RectTransform>()->canvasRect();
  glm::vec2 canvas = presenter.root()->get<ui::Canvas>()->size();
  EXPECT_NEAR(r.size.x, 320, 0.01);
  EXPECT_NEAR(r.size.y, 50, 0.01);
  EXPECT_NEAR(r.centre().x, canvas.x / 2, 0.01);
  EXPECT_NEAR(r.max().y, canvas.y, 0.01);

  rect->show();
  engine.runFrame(kFrame);
  ASSERT_EQ(bannerViews().size(), 2u);
  uiSystem.layout();
  r = bannerViews()[1]->get<ui::RectTransform>()->canvasRect();
  EXPECT_NEAR(r.size.x, 300, 0.01);
  EXPECT_NEAR(r.size.y, 250, 0.01);
  EXPECT_NEAR(r.max().x, canvas.x, 0.01);
  EXPECT_NEAR(r.min.y, 0, 0.01);

  rect->hide();
  top->destroy();
  engine.runFrame(kFrame);
  EXPECT_TRUE(bannerViews().empty());
}

TEST_F(UiAdPresenterTest, AnInterstitialCoversTheGameAndItsCloseButtonComesAfterFiveSeconds) {
  auto ad = loaded<cb::InterstitialAd>();
  int closed = 0;
  ad->onAdClosed.addListener([&] { ++closed; });
  ad->show();
  engine.runFrame(kFrame);
  ASSERT_NE(view("/AdViews/FullScreenAd"), nullptr);
  EXPECT_EQ(text("/AdViews/FullScreenAd/Panel/Headline"), "Headline");
  EXPECT_EQ(text("/AdViews/FullScreenAd/Panel/Countdown"), "You can close this ad in 5");

  uiSystem.tapAt(uiSystem.screenCentre(*view("/AdViews/FullScreenAd/Panel")));
  engine.runFrame(kFrame);
  EXPECT_EQ(GameButton::presses, 0) << "the ad takes the touches meant for the game under it";
  EXPECT_EQ(uiSystem.tapRefusal(*view("/AdViews/FullScreenAd/Panel/Close")), "hidden");

  engine.setTimeScale(0);  // a paused game: the ad runs on real time
  engine.advance(4.0, kFrame);
  EXPECT_EQ(text("/AdViews/FullScreenAd/Panel/Countdown"), "You can close this ad in 1");
  engine.advance(1.0, kFrame);
  EXPECT_EQ(uiSystem.tap(*view("/AdViews/FullScreenAd/Panel/Close")), std::nullopt);
  engine.runFrame(kFrame);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(network.fullScreen(), nullptr);
  EXPECT_EQ(view("/AdViews/FullScreenAd"), nullptr);
}

TEST_F(UiAdPresenterTest, TheRewardedCountdownEndsInTheRewardAndItsSkipButtonPaysNothing) {
  struct Case {
    bool skip;
    int rewards;
  };
  for (Case c : {Case{true, 0}, Case{false, 1}}) {
    SCOPED_TRACE(c.skip);
    auto ad = loaded<cb::RewardedAd>();
    int rewards = 0, closed = 0;
    ad->onUserEarnedReward.addListener([&](const cb::Reward&) { ++rewards; });
    ad->onAdClosed.addListener([&] { ++closed; });
    ad->show();
    engine.advance(2.0, kFrame);
    EXPECT_EQ(text("/AdViews/FullScreenAd/Panel/Countdown"), "Reward in 4");
    EXPECT_EQ(uiSystem.tapRefusal(*view("/AdViews/FullScreenAd/Panel/Close")), "hidden");
    if (c.skip) {
      EXPECT_EQ(uiSystem.tap(*view("/AdViews/FullScreenAd/Panel/Skip")), std::nullopt);
    } else {
      engine.advance(3.1, kFrame);
      EXPECT_EQ(text("/AdViews/FullScreenAd/Panel/Countdown"), "Reward earned!");
      EXPECT_EQ(uiSystem.tapRefusal(*view("/AdViews/FullScreenAd/Panel/Skip")), "hidden");
      EXPECT_EQ(uiSystem.tap(*view("/AdViews/FullScreenAd/Panel/Close")), std::nullopt);
    }
    engine.runFrame(kFrame);
    EXPECT_EQ(rewards, c.rewards);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(view("/AdViews/FullScreenAd"), nullptr);
  }
}

TEST_F(UiAdPresenterTest, TheAdStaysOnScreenThroughASceneLoad) {
  auto ad = loaded<cb::InterstitialAd>();
  ad->show();
  engine.runFrame(kFrame);
  engine.loadScene("Game");  // the restart that asked for the interstitial
  engine.runFrame(kFrame);
  engine.runFrame(kFrame);
  ASSERT_NE(view("/AdViews/FullScreenAd/Panel"), nullptr);
  EXPECT_TRUE(view("/AdViews/FullScreenAd/Panel")->activeInHierarchy());
  uiSystem.layout();
  EXPECT_EQ(uiSystem.raycast(uiSystem.screenCentre(*view("/AdViews/FullScreenAd/Panel")))->object().name, "Panel");
}

}  // namespace
