/*
 * Renders the ads through the real renderer into an offscreen window and judges the picture by
 * sampling single pixels. SetUp() builds the chain from platform to renderer, UI and presenter,
 * then initialises the network. Each test loads ads, steps frames, reads the last frame back and
 * saves a screenshot beside the checks. Sample points are either fixed screen positions or centres
 * looked up by scene path.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/core.hpp"
#include "engine/input/input_system.hpp"
#include "engine/platform/sdl/sdl_platform.hpp"
#include "engine/render/renderer.hpp"
#include "engine/ui/ui.hpp"
#include "packages/ads/ad_network.hpp"
#include "packages/ads/banner_view.hpp"
#include "packages/ads/interstitial_ad.hpp"
#include "packages/ads/rewarded_ad.hpp"
#include "packages/ads/ui_ad_presenter.hpp"
#include "tests/support/gl_leak_scope.hpp"

namespace {

constexpr double kFrame = 1.0 / 60;

struct Pixel {
  int r, g, b;
};

// Clamps the point into the image, so a position on or past an edge reads the nearest pixel. Rows
// run from the top with four bytes a pixel: at width 960 the point (480, 10) starts at byte (10 *
// 960 + 480) * 4 = 40320. Alpha is dropped.
Pixel at(const cb::Image& img, glm::vec2 p) {
  int x = std::clamp(static_cast<int>(p.x), 0, img.width - 1),
      y = std::clamp(static_cast<int>(p.y), 0, img.height - 1);
  const std::uint8_t* px = &img.rgba[(static_cast<std::size_t>(y) * img.width + x) * 4];
  return {px[0], px[1], px[2]};
}
bool whiteish(Pixel p) { return p.r > 220 && p.g > 220 && p.b > 220; }
bool dark(Pixel p) { return p.r < 60 && p.g < 60 && p.b < 60; }
// Bounds on all three channels keep white out: it passes on red but fails on green and blue.
bool orange(Pixel p) { return p.r > 200 && p.g > 100 && p.g < 180 && p.b < 80; }

// The house ads drawn for real on SDL's offscreen driver, as a player would see them.
class HouseAdRender : public ::testing::Test {
 protected:
  void SetUp() override {
    cb::Input::get().reset();
    cb::SdlPlatformOptions o;
    o.offscreen = true;
    o.size = size;
    o.vsync = false;
    std::string why;
    platform = cb::SdlPlatform::create(o, &why);
    // A machine without a GL context skips the test instead of failing it. The skip leaves SetUp()
    // early, the test body does not run, and TearDown() still does, with the engine pointer empty.
    if (!platform) GTEST_SKIP() << "no GL context can be made here: " << why;
    platform->setTargetFrameRate(0);
    renderer = cb::Renderer::create(*platform, {}, &why);
    ASSERT_TRUE(renderer) << why;
    engine = std::make_unique<cb::Engine>();
    ui = std::make_unique<cb::ui::UiSystem>(*engine);
    presenter = std::make_unique<cb::UiAdPresenter>(*engine);
    network.settings().initLatency = 0;
    network.settings().loadLatency = 0;
    network.settings().interstitialAd = {"Rush hour is calling!",
                                         "New routes across the city are waiting."};
    network.settings().rewardedAd = {"Bonus run", "Stay to the end of the countdown."};
    network.settings().bannerAd = {"City Bus", "Every stop. Every rider. Drive the whole city.",
                                   "Drive now"};
    network.setPresenter(presenter.get());
    engine->addSystem(&input);
    engine->addSystem(ui.get());
    engine->addSystem(&network);
    ui->setScreenSize(size);
    renderer->addOverlay(&ui->drawList());
    engine->addSystem(renderer.get());
    engine->registerScene("Test", [](cb::Scene&) {});
    engine->loadSceneNow("Test");
    network.initialize({});
    // With zero latency this one frame completes the initialisation, so tests can load ads
    // straight away.
    frame();
  }
  void TearDown() override {
    // The engine goes first, while the systems it was given are still alive. The input state is
    // shared by the whole process and is cleared for the next test.
    engine.reset();
    cb::Input::get().reset();
  }
  void frame() {
    platform->pumpEvents();
    engine->runFrame(kFrame);
    platform->present();
  }
  void advance(double seconds) {
    // The small tolerance absorbs rounding in the repeated additions. One second is 60 steps of
    // 1/60; without it, a sum that ends just under 1.0 would run a 61st frame.
    for (double t = 0; t + 1e-9 < seconds; t += kFrame) frame();
  }
  // The lookup is dereferenced, so the path must exist when this is called; the ad has to be open
  // already.
  glm::vec2 centreOf(std::string_view path) { return ui->screenCentre(*engine->findByPath(path)); }
  void save(const char* name) {
    auto dir = std::filesystem::path(CB_TEST_OUTPUT_DIR);
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(renderer->screenshot((dir / name).string()));
  }

  glm::ivec2 size{960, 540};
  cb::InputSystem input;
  cb::AdNetwork network;
  testsupport::GlLeakScope driverAllocations;  // spans the window, the context and the draws
  // Destroyed in reverse: the scene, the views, the UI, then the renderer, then the context.
  std::unique_ptr<cb::SdlPlatform> platform;
  std::unique_ptr<cb::Renderer> renderer;
  std::unique_ptr<cb::ui::UiSystem> ui;
  std::unique_ptr<cb::UiAdPresenter> presenter;
  std::unique_ptr<cb::Engine> engine;
};

TEST_F(HouseAdRender, BannersAndTheInterstitialWithItsCloseButtonAreOnScreen) {
  auto top = cb::BannerView::create("top", cb::AdSize::banner(), cb::AdPosition::Top);
  auto rect =
      cb::BannerView::create("rect", cb::AdSize::mediumRectangle(), cb::AdPosition::BottomRight);
  top->loadAd(cb::AdRequest::Builder().build());
  rect->loadAd(cb::AdRequest::Builder().build());
  // The first frame answers the loads. A banner on a newly made ad layer is placed only once that
  // layer has been laid out, hence the second.
  frame();
  frame();
  cb::Image img = renderer->readFrame();
  save("house_ad_banners.png");
  EXPECT_TRUE(whiteish(at(img, {size.x / 2.0f + 60, 10})));          // the top banner's panel
  EXPECT_TRUE(whiteish(at(img, {size.x - 40.0f, size.y - 30.0f})));  // the rectangle's
  // The centre must not be white, which shows that the white at the two other points comes from
  // the banners and not from the background.
  EXPECT_FALSE(whiteish(at(img, {size.x / 2.0f, size.y / 2.0f})));

  auto ad = cb::InterstitialAd::create("unit");
  ad->loadAd(cb::AdRequest::Builder().build());
  frame();
  ad->show();
  // Just over the five seconds after which the close button appears, since its colour is sampled
  // below.
  advance(5.1);
  img = renderer->readFrame();
  save("house_ad_interstitial.png");
  EXPECT_TRUE(dark(at(img, {8, size.y / 2.0f}))) << "the backdrop covers the game";
  EXPECT_TRUE(orange(at(img, centreOf("/AdViews/FullScreenAd/Panel/Close") + glm::vec2(-30, 0))));
  EXPECT_TRUE(whiteish(at(img, centreOf("/AdViews/FullScreenAd/Panel") + glm::vec2(200, 0))));
}

TEST_F(HouseAdRender, TheRewardedCountdownShowsItsSkipButton) {
  auto ad = cb::RewardedAd::create("unit");
  ad->loadAd(cb::AdRequest::Builder().build());
  frame();
  ad->show();
  // One second in, the countdown is still running, so the skip button must be there.
  advance(1.0);
  cb::Image img = renderer->readFrame();
  save("house_ad_rewarded.png");
  EXPECT_TRUE(whiteish(at(img, centreOf("/AdViews/FullScreenAd/Panel") + glm::vec2(200, 0))));
  // The button is checked through its active state in the scene, not by its pixels.
  auto* skip = engine->findByPath("/AdViews/FullScreenAd/Panel/Skip");
  ASSERT_NE(skip, nullptr);
  EXPECT_TRUE(skip->activeInHierarchy());
}

}  // namespace
