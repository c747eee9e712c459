/*
 * Draws the network's banners and full-screen ad as UI objects under one canvas that survives
 * scene changes. Each present() matches the banner slots to the visible banners, places them
 * around the keep-outs, then builds, updates or removes the full-screen view. The network holds
 * the state: the views follow it, and the buttons only call back into it, so a tap changes the
 * picture at a later present(). View references can turn empty, and a view lost that way is built
 * again while its ad is still showing.
 */
#include "packages/ads/ui_ad_presenter.hpp"

#include <cmath>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/ui/ui.hpp"
#include "packages/ads/ad_keep_out.hpp"
#include "packages/ads/ad_network.hpp"
#include "packages/ads/ad_placement.hpp"
#include "packages/ads/banner_view.hpp"

namespace cb {

namespace {

// Opaque: nothing of the screen under an ad shows through it.
constexpr glm::vec4 kBackdrop{0.02f, 0.03f, 0.06f, 1};

glm::vec4 opaque(glm::vec4 c) { return {c.r, c.g, c.b, 1}; }
constexpr glm::vec4 kWhite{1, 1, 1, 1};
constexpr glm::vec4 kMuted{0.45f, 0.48f, 0.55f, 1};

glm::vec2 anchorOf(AdPosition p) {
  switch (p) {
    case AdPosition::Top:
      return {0.5f, 1};
    case AdPosition::Bottom:
      return {0.5f, 0};
    case AdPosition::TopLeft:
      return {0, 1};
    case AdPosition::TopRight:
      return {1, 1};
    case AdPosition::BottomLeft:
      return {0, 0};
    case AdPosition::BottomRight:
      return {1, 0};
    case AdPosition::Center:
      return {0.5f, 0.5f};
  }
  return {0.5f, 0.5f};
}

// One point serves as both anchors and the pivot, so the position is the offset between that point
// of the parent and the same point of the element. With anchor {1, 1} and position {-20, -20}, the
// element's top right corner lies 20 units left of and below the parent's.
ui::RectTransform& place(SceneObject& o, glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
  auto* rt = o.add<ui::RectTransform>();
  rt->anchorMin = rt->anchorMax = rt->pivot = anchor;
  rt->anchoredPosition = position;
  rt->sizeDelta = size;
  return *rt;
}

ui::Text& label(Engine& e, SceneObject& parent, std::string name, glm::vec2 anchor,
                glm::vec2 position, glm::vec2 size, std::string text, int fontSize, bool bold,
                glm::vec4 colour, ui::TextAlign align) {
  SceneObject& o = e.createObject(std::move(name), &parent);
  place(o, anchor, position, size);
  auto* t = o.add<ui::Text>();
  t->text = std::move(text);
  t->fontSize = fontSize;
  t->bold = bold;
  t->color = colour;
  t->alignment = align;
  t->raycastTarget = false;
  return *t;
}

SceneObject& button(Engine& e, SceneObject& parent, std::string name, std::string caption,
                    glm::vec4 colour, std::function<void()> onClick) {
  SceneObject& o = e.createObject(std::move(name), &parent);
  // Close and Skip share this corner. That works because the network never offers both at once:
  // earning the reward turns skip off and close on.
  place(o, {1, 1}, {-20, -20}, {132, 52});
  auto* img = o.add<ui::Image>();
  img->color = colour;
  img->cornerRadius = 14;
  auto* b = o.add<ui::Button>();
  b->targetGraphic = img;
  b->onClick.addListener(std::move(onClick));
  SceneObject& text = e.createObject("Text", &o);
  text.add<ui::RectTransform>()->stretch();
  auto* t = text.add<ui::Text>();
  t->text = std::move(caption);
  t->fontSize = 24;
  t->bold = true;
  t->color = kWhite;
  t->alignment = ui::TextAlign::MiddleCenter;
  // The caption takes no touches, so a press on it lands on the button's image.
  t->raycastTarget = false;
  return o;
}

// Rounds up, so 4.2 s reads as 5 and 0 appears only at the end. The small subtraction keeps a
// rounding error such as 3.0000001 from reading as 4.
int wholeSeconds(double s) { return static_cast<int>(std::ceil(std::max(0.0, s) - 1e-6)); }

}  // namespace

// Makes the canvas on first use, and again if the old one was destroyed and the reference came
// back empty.
SceneObject& UiAdPresenter::ensureRoot() {
  if (SceneObject* r = root_.get()) return *r;
  SceneObject& r = engine_.createObject("AdViews");
  engine_.dontDestroyOnLoad(r);
  r.add<ui::RectTransform>();
  r.add<ui::Canvas>()->sortingOrder = kSortingOrder;
  root_ = &r;
  return r;
}

void UiAdPresenter::remove(Ref<SceneObject>& view) {
  if (SceneObject* o = view.get()) {
    o->setActive(false);  // gone from this frame's drawing and touches already
    engine_.destroy(*o);
  }
  view.reset();
}

// Slots are matched before they are placed, so a new banner is moved to a free spot, or switched
// off, in the same call that builds it.
void UiAdPresenter::present(AdNetwork& network) {
  presentBanners(network);
  placeBanners();
  presentFullScreen(network);
}

void UiAdPresenter::placeBanners() {
  SceneObject* root = root_.get();
  if (!root || banners_.empty()) return;
  auto* rt = root->get<ui::RectTransform>();
  auto* canvas = root->get<ui::Canvas>();
  // This list grows in the loop below as banners are placed, so it is a copy for this call only.
  std::vector<ui::Rect> keep = adKeepOutRects(engine_);
  const bool laidOut = rt && canvas && rt->laidOut() && canvas->scaleFactor() > 0;
  const glm::vec2 screen = laidOut ? rt->screenRect().size : glm::vec2(0);
  for (auto& slot : banners_) {
    SceneObject* view = slot.view.get();
    auto banner = slot.banner.lock();
    if (!view || !banner) continue;
    if (!laidOut) {
      view->setActive(false);  // not before the first layout tells where the rest of the screen is
      continue;
    }
    // The search runs again only when the screen or the rectangles to avoid have changed; keep
    // also holds the banners placed earlier in this loop, so moving one makes the later ones check
    // again.
    if (!slot.placedOnce || slot.keepOut != keep || slot.screen != screen) {
      const float scale = canvas->scaleFactor();
      // Banner sizes are in reference units and the placement works in pixels: at scale 2, a 320
      // by 50 banner takes up 640 by 100.
      glm::vec2 size = glm::vec2(banner->size().width, banner->size().height) * scale;
      slot.keepOut = keep;
      slot.screen = screen;
      slot.placed = placeBanner(screen, size, anchorOf(banner->position()), keep);
      slot.placedOnce = true;
      // With no free spot the view is switched off but its slot stays, and the search is repeated
      // at the next change.
      view->setActive(slot.placed.has_value());
      if (slot.placed) {
        auto* vrt = view->get<ui::RectTransform>();
        vrt->anchorMin = vrt->anchorMax = vrt->pivot = {0, 1};
        // Back from pixels to canvas units, measured from the top left corner with y up: at scale
        // 2, a spot at (100, 40) becomes {50, -20}.
        vrt->anchoredPosition = {slot.placed->min.x / scale, -slot.placed->min.y / scale};
      }
    }
    // Banners come oldest first, so an older one keeps its spot and the newer ones go around it.
    if (slot.placed) keep.push_back(*slot.placed);
  }
}

void UiAdPresenter::presentBanners(AdNetwork& network) {
  auto visible = network.visibleBanners();
  std::erase_if(banners_, [&](BannerSlot& slot) {
    auto banner = slot.banner.lock();
    // A slot goes when its banner is gone, no longer visible, or has lost its view. In the last
    // case the loop below builds a fresh one.
    bool still =
        banner && std::find(visible.begin(), visible.end(), banner) != visible.end() && slot.view;
    if (!still) remove(slot.view);
    return !still;
  });
  for (const auto& banner : visible) {
    bool shown = std::any_of(banners_.begin(), banners_.end(),
                             [&](const BannerSlot& s) { return s.banner.lock() == banner; });
    if (shown) continue;
    banners_.push_back({banner, &buildBanner(*banner, network.settings().bannerAd)});
    // The full-screen ad stays in front of banners that appear while it shows.
    if (SceneObject* fs = fullScreen_.get()) fs->setSiblingIndex(fs->parent()->childCount() - 1);
  }
}

SceneObject& UiAdPresenter::buildBanner(const BannerView& banner, const HouseAd& ad) {
  SceneObject& root = ensureRoot();
  glm::vec2 size(banner.size().width, banner.size().height);
  SceneObject& view = engine_.createObject("Banner", &root);
  place(view, anchorOf(banner.position()), {0, 0}, size);
  auto* bg = view.add<ui::Image>();
  bg->color = opaque(ad.panel);
  bg->cornerRadius = 8;
  bg->shadow = true;

  SceneObject& stripe = engine_.createObject("Stripe", &view);
  place(stripe, {0, 0.5f}, {0, 0}, {8, size.y});
  stripe.add<ui::Image>()->color = ad.accent;

  // Picks between two layouts: 320 by 50 becomes a one-line strip, 300 by 250 a card with wrapped
  // text and an action pill.
  bool large = size.y >= 100;
  float inset = 18;
  glm::vec2 textSize(size.x - inset - 8, large ? 60 : size.y * 0.55f);
  label(engine_, view, "Headline", {0, 1}, {inset, large ? -16 : -2}, textSize, ad.headline,
        large ? 30 : 20, true, ad.text, ui::TextAlign::MiddleLeft);
  // In the card the body starts at 72, above the pill, and its top ends 2 units below the
  // headline: at height 250 it spans 72 to 172 and the headline starts at 174. In the strip it
  // stops 36 units short of the right edge, where AdMark is drawn.
  glm::vec2 bodySize(size.x - inset - (large ? 8 : 36), large ? size.y - 150 : size.y * 0.45f);
  ui::Text& body = label(engine_, view, "Body", {0, 0}, {inset, large ? 72 : 2}, bodySize, ad.body,
                         large ? 20 : 13, false, kMuted,
                         large ? ui::TextAlign::UpperLeft : ui::TextAlign::MiddleLeft);
  if (!large) {
    // One line in a strip 50 units high: shrink the text rather than wrap it.
    body.wrap = false;
    body.bestFit = true;
    body.minSize = 8;
    body.maxSize = 13;
  }
  label(engine_, view, "AdMark", {1, 0}, {-6, 4}, {40, 18}, "Ad", 12, true, kMuted,
        ui::TextAlign::LowerRight);
  if (large && !ad.action.empty()) {
    SceneObject& pill = engine_.createObject("Action", &view);
    place(pill, {0, 0}, {inset, 16}, {150, 44});
    auto* img = pill.add<ui::Image>();
    img->color = ad.accent;
    img->cornerRadius = 22;
    // The pill is only a picture of a button: it has no listener and takes no touches.
    img->raycastTarget = false;
    SceneObject& text = engine_.createObject("Text", &pill);
    text.add<ui::RectTransform>()->stretch();
    auto* t = text.add<ui::Text>();
    t->text = ad.action;
    t->fontSize = 20;
    t->bold = true;
    t->color = kWhite;
    t->alignment = ui::TextAlign::MiddleCenter;
    t->raycastTarget = false;
  }
  return view;
}

void UiAdPresenter::presentFullScreen(AdNetwork& network) {
  const FullScreenState* state = network.fullScreen();
  if (!state) {
    remove(fullScreen_);
    return;
  }
  // One ad may close and another open between two calls while the old view still exists; the
  // differing showId is what gets it replaced.
  if (!fullScreen_ || fullScreenShow_ != state->showId) {
    remove(fullScreen_);
    buildFullScreen(network, *state);
  }
  if (SceneObject* close = closeButton_.get()) close->setActive(state->closeAvailable);
  if (SceneObject* skip = skipButton_.get()) skip->setActive(state->skipAvailable);
  if (ui::Text* t = countdown_.get()) {
    bool rewarded = state->format == AdFormat::Rewarded;
    // The network fills secondsLeft only for rewarded ads, so the interstitial's count is worked
    // out here: a delay of 5 with 1.3 s shown leaves 3.7, which reads as 4.
    double left =
        rewarded ? state->secondsLeft : network.settings().interstitialCloseDelay - state->shownFor;
    int whole = wholeSeconds(left);
    // The text is rewritten only when the whole number changes, not on every frame.
    if (whole != shownCount_) {
      shownCount_ = whole;
      if (rewarded)
        t->text = state->rewardEarned ? "Reward earned!" : "Reward in " + std::to_string(whole);
      else
        t->text = state->closeAvailable ? "" : "You can close this ad in " + std::to_string(whole);
    }
  }
}

void UiAdPresenter::buildFullScreen(AdNetwork& network, const FullScreenState& state) {
  SceneObject& root = ensureRoot();
  const HouseAd& ad = state.creative;
  SceneObject& screen = engine_.createObject("FullScreenAd", &root);
  screen.add<ui::RectTransform>()->stretch();
  // The backdrop takes every touch: nothing of the game under the ad can be pressed.
  screen.add<ui::Image>()->color = kBackdrop;

  SceneObject& panel = engine_.createObject("Panel", &screen);
  place(panel, {0.5f, 0.5f}, {0, 0}, {760, 460});
  panel.add<ui::Image>()->color = opaque(ad.panel);
  panel.get<ui::Image>()->rounded(24);

  label(engine_, panel, "AdMark", {0, 1}, {24, -20}, {80, 26}, "Ad", 18, true, kMuted,
        ui::TextAlign::UpperLeft);
  label(engine_, panel, "Headline", {0.5f, 1}, {0, -90}, {680, 70}, ad.headline, 44, true, ad.text,
        ui::TextAlign::MiddleCenter);
  label(engine_, panel, "Body", {0.5f, 0.5f}, {0, -10}, {640, 120}, ad.body, 26, false, kMuted,
        ui::TextAlign::MiddleCenter);
  SceneObject& accent = engine_.createObject("Stripe", &panel);
  place(accent, {0.5f, 0}, {0, 96}, {200, 6});
  accent.add<ui::Image>()->color = ad.accent;
  countdown_ = &label(engine_, panel, "Countdown", {0.5f, 0}, {0, 30}, {600, 44}, "", 26, true,
                      ad.text, ui::TextAlign::MiddleCenter);

  // The click handlers keep this plain pointer, so the network must outlive the buttons.
  AdNetwork* net = &network;
  closeButton_ = &button(engine_, panel, "Close", "Close", ad.accent, [net] { net->tapClose(); });
  skipButton_ = &button(engine_, panel, "Skip", "Skip", kMuted, [net] { net->tapSkip(); });
  fullScreen_ = &screen;
  fullScreenShow_ = state.showId;
  // wholeSeconds never returns -1, so the next update is sure to fill in the countdown, which
  // starts out empty.
  shownCount_ = -1;
}

}  // namespace cb
