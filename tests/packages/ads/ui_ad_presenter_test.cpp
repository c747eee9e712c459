/*
 * Checks the scene objects that the presenter builds for ads, with input and UI running but
 * nothing rendered. The network decides what is showing, the presenter mirrors it under "/AdViews"
 * during a frame, and taps on those views act on the ad. A game scene with one button over the
 * whole screen lies underneath, so any touch that leaks through is counted. Views are looked up by
 * path after each frame, because they come and go with their ads.
 */
#include <gtest/gtest.h>

#include "engine/core/core.hpp"
#include "engine/input/input_system.hpp"
#include "engine/ui/ui.hpp"
#include "packages/ads/ad_keep_out.hpp"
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
  // Static, so that the count does not depend on which instance of the scene's button was pressed.
  // It is shared by all tests, and the fixture sets it back to 0.
  static inline int presses = 0;
  void press() { ++presses; }
  // The name registered here is the one gameScene() passes to addPersistent(); the two strings
  // must match.
  void operations(cb::Operations& ops) override { ops.add("press", &GameButton::press); }
};

void gameScene(cb::Scene& s) {
  auto& canvas = s.create("Hud");
  canvas.add<ui::Canvas>()->sortingOrder = 10;
  canvas.add<ui::RectTransform>();
  auto& b = s.create("Everything", &canvas);
  // Stretched over its whole canvas, so it lies under every ad and can later serve as a keep-out
  // covering the entire screen.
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
  // Input is shared by the whole process, and a key left held by one test would otherwise reach
  // the next.
  ~UiAdPresenterTest() override { cb::Input::get().reset(); }

  // One frame is enough for the answer with zero load latency, so the returned ad is ready to
  // show.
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
  // Lists only active banners, in the order of the root's children, which the tests rely on when
  // they index it. It is empty while the presenter has no root.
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
  // The UI and the presenter are built from the engine, so they have to be declared after it.
  ui::UiSystem uiSystem{engine};
  cb::UiAdPresenter presenter{engine};
};

TEST_F(UiAdPresenterTest, BannersSitAtTheirCornersOnlyWhileVisible) {
  auto top = cb::BannerView::create("top", cb::AdSize::banner(), cb::AdPosition::Top);
  auto rect =
      cb::BannerView::create("rect", cb::AdSize::mediumRectangle(), cb::AdPosition::BottomRight);
  top->loadAd(cb::AdRequest::Builder().build());
  rect->loadAd(cb::AdRequest::Builder().build());
  // Hidden before the load is answered, so only the top banner may get an active view.
  rect->hide();
  engine.runFrame(kFrame);
  engine.runFrame(kFrame);  // the ads' first layer is placed once it has been laid out
  ASSERT_EQ(bannerViews().size(), 1u);
  uiSystem.layout();
  ui::Rect r = bannerViews()[0]->get<ui::RectTransform>()->canvasRect();
  glm::vec2 canvas = presenter.root()->get<ui::Canvas>()->size();
  EXPECT_NEAR(r.size.x, 320, 0.01);
  EXPECT_NEAR(r.size.y, 50, 0.01);
  EXPECT_NEAR(r.centre().x, canvas.x / 2, 0.01);
  // Canvas coordinates run upwards: the top banner's upper edge equals the canvas height, and the
  // bottom one below has its lower edge at 0.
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

TEST_F(UiAdPresenterTest, ABannerLeavesWhatTheSceneKeepsFreeAndGoesOffWhenThereIsNoRoom) {
  // A pedal block in the rectangle's own corner.
  auto& pedals = engine.createObject("Pedals", engine.findByPath("/Hud"));
  auto* prt = pedals.add<ui::RectTransform>();
  // Anchors and pivot all sit in the bottom right corner, so the 420 by 300 block grows left and
  // up from it, over the rectangle banner's home.
  prt->anchorMin = prt->anchorMax = prt->pivot = {1, 0};
  prt->sizeDelta = {420, 300};
  cb::keepFreeOfAds(pedals);
  auto rect =
      cb::BannerView::create("rect", cb::AdSize::mediumRectangle(), cb::AdPosition::BottomRight);
  rect->loadAd(cb::AdRequest::Builder().build());
  engine.runFrame(kFrame);
  engine.runFrame(kFrame);  // placed once the screen has been laid out
  uiSystem.layout();
  ASSERT_EQ(bannerViews().size(), 1u);
  auto overlaps = [](const ui::Rect& a, const ui::Rect& b) {
    return a.min.x < b.max().x && b.min.x < a.max().x && a.min.y < b.max().y && b.min.y < a.max().y;
  };
  // The pedals are on the game's canvas and the banner on the ads' canvas, so they can only be
  // compared in screen pixels.
  ui::Rect banner = bannerViews()[0]->get<ui::RectTransform>()->screenRect();
  EXPECT_FALSE(overlaps(banner, prt->screenRect()));
  // The banner is 300 canvas units wide; the canvas scale turns that into pixels.
  EXPECT_NEAR(banner.size.x, 300 * presenter.root()->get<ui::Canvas>()->scaleFactor(), 0.5);
  EXPECT_NEAR(banner.max().x, uiSystem.screenSize().x, 0.5)
      << "still on its own edge, above the pedals";

  // Hidden pedals give the corner back; a keep-out over the whole screen leaves no room at all.
  pedals.setActive(false);
  engine.runFrame(kFrame);
  uiSystem.layout();
  // Screen pixels run downwards, so a lower edge at the screen height means the banner is back in
  // its corner.
  EXPECT_NEAR(bannerViews()[0]->get<ui::RectTransform>()->screenRect().max().y,
              uiSystem.screenSize().y, 0.5);
  cb::keepFreeOfAds(*engine.findByPath("/Hud/Everything"));
  engine.runFrame(kFrame);
  // The banner has not been hidden or destroyed by its owner; it has no active view only because
  // no free spot is left.
  EXPECT_TRUE(bannerViews().empty());
  rect->destroy();
}

TEST_F(UiAdPresenterTest, AdViewsAreOpaqueAndAFullScreenAdTakesTheKeys) {
  // Half transparent on purpose: the alpha of 1 expected below can then only come from the
  // presenter overriding the setting.
  network.settings().interstitialAd.panel = {1, 1, 1, 0.5f};
  auto top = cb::BannerView::create("top", cb::AdSize::banner(), cb::AdPosition::Top);
  top->loadAd(cb::AdRequest::Builder().build());
  cb::Input::get().setKey("Up", true);
  engine.runFrame(kFrame);
  // Shows that the held key does drive the axis, so the 0 read during the ad means something.
  EXPECT_EQ(cb::Input::get().axis("Vertical"), 1);

  auto ad = loaded<cb::InterstitialAd>();
  ad->show();
  engine.runFrame(kFrame);
  for (const char* path : {"/AdViews/FullScreenAd", "/AdViews/FullScreenAd/Panel"})
    EXPECT_EQ(view(path)->get<ui::Image>()->color.a, 1) << path;
  ASSERT_FALSE(bannerViews().empty());
  EXPECT_EQ(bannerViews()[0]->get<ui::Image>()->color.a, 1);
  EXPECT_TRUE(cb::Input::get().captured());
  EXPECT_EQ(cb::Input::get().axis("Vertical"), 0) << "the held key drives nothing behind the ad";
  EXPECT_FALSE(cb::Input::get().key("Up"));
  // A key pressed after the ad has taken the input must stay unseen as well, not just one held
  // from before.
  cb::Input::get().setKey("Escape", true);
  engine.runFrame(kFrame);
  EXPECT_FALSE(cb::Input::get().keyDown("Escape"));

  engine.advance(5.1, kFrame);
  ASSERT_TRUE(network.tapClose());
  engine.runFrame(kFrame);
  EXPECT_FALSE(cb::Input::get().captured());
  // "Up" was never released or pressed again, so the capture masks the key's state without
  // clearing it.
  EXPECT_EQ(cb::Input::get().axis("Vertical"), 1) << "a key still held counts again";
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

  // The game's button covers this point too and would count a press if the panel let the tap
  // through.
  uiSystem.tapAt(uiSystem.screenCentre(*view("/AdViews/FullScreenAd/Panel")));
  engine.runFrame(kFrame);
  EXPECT_EQ(GameButton::presses, 0) << "the ad takes the touches meant for the game under it";
  // tapRefusal() gives the reason a tap would not land. The close button's view already exists
  // during the countdown, but it is hidden.
  EXPECT_EQ(uiSystem.tapRefusal(*view("/AdViews/FullScreenAd/Panel/Close")), "hidden");

  engine.setTimeScale(0);  // a paused game: the ad runs on real time
  engine.advance(4.0, kFrame);
  // The opening frame ran before the 4.0 s, so about one second of the five is left.
  EXPECT_EQ(text("/AdViews/FullScreenAd/Panel/Countdown"), "You can close this ad in 1");
  engine.advance(1.0, kFrame);
  // An empty result means that the tap was accepted.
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
    // No separate frame runs for the opening, so it uses up the first of these 120. About 1.98 s
    // then count, and the 3.02 s left are shown rounded up as 4.
    engine.advance(2.0, kFrame);
    EXPECT_EQ(text("/AdViews/FullScreenAd/Panel/Countdown"), "Reward in 4");
    EXPECT_EQ(uiSystem.tapRefusal(*view("/AdViews/FullScreenAd/Panel/Close")), "hidden");
    if (c.skip) {
      EXPECT_EQ(uiSystem.tap(*view("/AdViews/FullScreenAd/Panel/Skip")), std::nullopt);
    } else {
      // Together with the 2.0 s before, this makes 5.1 s, enough to pass the countdown even with
      // the opening frame taken off.
      engine.advance(3.1, kFrame);
      EXPECT_EQ(text("/AdViews/FullScreenAd/Panel/Countdown"), "Reward earned!");
      EXPECT_EQ(uiSystem.tapRefusal(*view("/AdViews/FullScreenAd/Panel/Skip")), "hidden");
      EXPECT_EQ(uiSystem.tap(*view("/AdViews/FullScreenAd/Panel/Close")), std::nullopt);
    }
    engine.runFrame(kFrame);
    EXPECT_EQ(rewards, c.rewards);
    // Both ways out close the ad exactly once; only the reward differs.
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(view("/AdViews/FullScreenAd"), nullptr);
  }
}

TEST_F(UiAdPresenterTest, TheAdStaysOnScreenThroughASceneLoad) {
  auto ad = loaded<cb::InterstitialAd>();
  ad->show();
  engine.runFrame(kFrame);
  engine.loadScene("Game");  // the restart that asked for the interstitial
  // The frames give the reload time to take place before the ad's views are looked up again.
  engine.runFrame(kFrame);
  engine.runFrame(kFrame);
  ASSERT_NE(view("/AdViews/FullScreenAd/Panel"), nullptr);
  EXPECT_TRUE(view("/AdViews/FullScreenAd/Panel")->activeInHierarchy());
  uiSystem.layout();
  // The reloaded scene has its full-screen button under this same point, so hitting "Panel" shows
  // that the ad still lies on top and takes the touches.
  EXPECT_EQ(
      uiSystem.raycast(uiSystem.screenCentre(*view("/AdViews/FullScreenAd/Panel")))->object().name,
      "Panel");
}

}  // namespace
