/*
 * Builds the promotion pieces on the menu canvas: a tile of other games, a share button with its
 * note, and a full-screen panel with a picture and two buttons. The feed made with the tile is
 * passed on to the full-screen promotion, and the share button serves as its probe, so both must
 * be built first. Addresses are worked out once during the build, so a later change of the base
 * address does not reach objects already made. Buttons are bound to methods by name, so renaming a
 * method means changing its string here.
 */
#include "game/scenes/promo/promo_panel.hpp"

#include <string>

#include "engine/core/core.hpp"
#include "engine/ui/ui.hpp"
#include "game/scenes/promo/promo_config.hpp"
#include "game/services/json_parsing.hpp"
#include "game/services/promotion_panel.hpp"
#include "game/services/share_link.hpp"

namespace game {

namespace {

namespace ui = cb::ui;

// Anchor and pivot are the same point, so the position is the offset between matching corners: {1,
// 0} with {-24, 148} puts the object's bottom right corner 24 in from the right edge and 148 up.
ui::RectTransform* place(cb::SceneObject& o, glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
  auto* r = o.add<ui::RectTransform>();
  r->setAnchors(anchor, anchor);
  r->pivot = anchor;
  r->anchoredPosition = position;
  r->sizeDelta = size;
  return r;
}

ui::Text* label(cb::Scene& s, cb::SceneObject& parent, std::string text, float size,
                glm::vec4 color) {
  auto& o = s.create("Text", &parent);
  o.add<ui::RectTransform>()->stretch();
  auto* t = o.add<ui::Text>();
  t->text = std::move(text);
  t->fontSize = size;
  t->bold = true;
  t->alignment = ui::TextAlign::MiddleCenter;
  t->color = color;
  // The text covers its whole parent, so it would take the button's touches if it were a raycast
  // target.
  t->raycastTarget = false;
  return t;
}

ui::Button* button(cb::Scene& s, cb::SceneObject& parent, const char* name, std::string text,
                   glm::vec4 color, glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
  auto& o = s.create(name, &parent);
  place(o, anchor, position, size);
  auto* image = o.add<ui::Image>();
  image->color = color;
  image->cornerRadius = 20;
  image->shadow = true;
  auto* b = o.add<ui::Button>();
  b->targetGraphic = image;
  // The label is the button's child text, which is how the share button finds it later to change
  // the font size.
  label(s, o, std::move(text), 34, {1, 1, 1, 1});
  return b;
}

}  // namespace

jsonParsing* buildCrossPromotionIcons(cb::Scene& s, cb::SceneObject& canvas) {
  auto& icons = s.create("CrossPromotion", &canvas);
  // Above the menu's free-coins button in the bottom right corner.
  place(icons, {1, 0}, {-24, 148}, {184, 220});
  auto* card = icons.add<ui::Image>();
  card->color = {1, 1, 1, 0.94f};
  card->cornerRadius = 22;
  card->shadow = true;
  auto* open = icons.add<ui::Button>();
  open->targetGraphic = card;

  auto& title = s.create("Title", &icons);
  place(title, {0.5f, 1}, {0, -4}, {180, 40});
  auto* tt = title.add<ui::Text>();
  tt->text = "More games";
  tt->fontSize = 22;
  tt->bold = true;
  tt->alignment = ui::TextAlign::MiddleCenter;
  tt->color = {0.15f, 0.18f, 0.24f, 1};
  tt->raycastTarget = false;

  // The feed hangs on the canvas, not on the tile: the tile starts switched off, and a component
  // below it would be inactive along with it.
  auto& feedObject = s.create("Feed", &canvas);
  auto* feed = feedObject.add<jsonParsing>();
  feed->ServerUrlForLinks = promoAddress("links.txt");
  feed->IconObject = &icons;
  // The addresses and the images are added in step, so index i means the same game in both lists:
  // index 0 is game1.png and the object "Game1".
  for (int i = 0; i < kPromotedGames; ++i) {
    feed->GameImagesURLs.push_back(promoAddress("game" + std::to_string(i + 1) + ".png"));
    auto& pic = s.create("Game" + std::to_string(i + 1), &icons);
    place(pic, {0.5f, 0}, {0, 12}, {160, 160});
    auto* raw = pic.add<ui::RawImage>();
    raw->raycastTarget = false;
    // The pictures all lie in the same place, so just the first starts switched on.
    pic.setActive(i == 0);
    feed->GameImageArray.emplace_back(raw);
  }
  // The whole tile is the button; the title and pictures let touches through to it.
  open->onClick.addPersistent(feed, "ShowGame");
  // Hidden until something switches it on; the feed holds the tile as `IconObject`.
  icons.setActive(false);
  return feed;
}

ui::Button* buildShareButton(cb::Scene& s, cb::SceneObject& canvas) {
  // In the row of the menu's round buttons, after the third.
  auto* share = button(s, canvas, "ShareButton", "Share", {0.16f, 0.5f, 0.92f, 1}, {0, 0},
                       {384, 40}, {124, 88});
  // Half the height of 88, for fully round ends in place of the helper's 20.
  share->object().get<ui::Image>()->cornerRadius = 44;
  share->object().getInChildren<ui::Text>()->fontSize = 28;
  auto* sharing = share->object().add<ShareLink>();
  share->onClick.addPersistent(sharing, "Share");

  auto& note = s.create("ShareNote", &canvas);
  // The button's top edge is at 40 + 88 = 128, so the note at 132 sits just above it.
  place(note, {0, 0}, {60, 132}, {460, 34});
  auto* nt = note.add<ui::Text>();
  nt->fontSize = 22;
  nt->bold = true;
  nt->alignment = ui::TextAlign::MiddleLeft;
  nt->color = {1, 1, 1, 1};
  nt->raycastTarget = false;
  note.setActive(false);
  sharing->note = nt;
  return share;
}

void buildFullScreenPromotion(cb::Scene& s, cb::SceneObject& parent, jsonParsing* feed,
                              cb::SceneObject* probe) {
  // The controller is an object apart from the panel it shows, so it stays active while the panel
  // is switched off.
  auto& controller = s.create("Promotion", &parent);
  auto* promo = controller.add<PromotionPanel>();
  promo->imageUrl = promoAddress("panel.png");
  promo->feed = feed;
  promo->probe = probe;

  auto& panel = s.create("PromotionPanel", &parent);
  panel.add<ui::RectTransform>()->stretch();
  auto* dim = panel.add<ui::Image>();
  dim->color = {0.02f, 0.03f, 0.06f, 0.82f};  // takes every touch, so the menu waits behind it

  // The picture and buttons are created under the dimmed panel, so one switch shows or hides them
  // all and they draw in front of the dim.
  auto& pic = s.create("Picture", &panel);
  place(pic, {0.5f, 0.5f}, {0, 50}, {800, 450});
  auto* raw = pic.add<ui::RawImage>();
  raw->raycastTarget = false;

  // Centres at -150 and 150 with widths of 270 leave a gap of 30 between the buttons. Their tops
  // at -208 stay clear of the picture's lower edge at -175.
  auto* store = button(s, panel, "GoToStore", "Go to store", {0.2f, 0.72f, 0.3f, 1}, {0.5f, 0.5f},
                       {-150, -250}, {270, 84});
  store->onClick.addPersistent(promo, "GoToStore");
  auto* close = button(s, panel, "Close", "Close", {0.42f, 0.45f, 0.52f, 1}, {0.5f, 0.5f},
                       {150, -250}, {270, 84});
  close->onClick.addPersistent(promo, "Close");

  promo->panel = &panel;
  promo->picture = raw;
  panel.setActive(false);
}

void buildPromotionPanel(cb::Scene& s, cb::SceneObject& canvas) {
  jsonParsing* feed = buildCrossPromotionIcons(s, canvas);
  ui::Button* share = buildShareButton(s, canvas);
  // Last, so it lies in front of everything else on the canvas; it waits while the share
  // button is hidden or covered (another panel or a dialog is up).
  buildFullScreenPromotion(s, canvas, feed, &share->object());
}

}  // namespace game
