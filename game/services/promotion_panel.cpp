/*
 * Shows the promotion through one routine that start() launches. The routine downloads the
 * picture, then waits for a usable link and for a free menu, and only then copies both into place
 * and activates the panel. A failed download ends it before the waits, with the panel still
 * hidden. The static flag is set at the moment of showing, so a run that left the scene earlier
 * can try again.
 */
#include "game/services/promotion_panel.hpp"

#include "engine/core/core.hpp"
#include "engine/device/device.hpp"
#include "engine/net/web_client.hpp"
#include "engine/ui/ui_system.hpp"

namespace game {

bool PromotionPanel::shownThisRun = false;

void PromotionPanel::start() {
  if (auto* p = panel.get()) p->setActive(false);
  if (!shownThisRun) startRoutine(wfsShowPromotion());
}

cb::Routine PromotionPanel::wfsShowPromotion() {
  cb::WebClient* client = cb::WebClient::current();
  if (!client || imageUrl.empty()) co_return;
  cb::Download d = client->fetchImage(imageUrl);
  // The download lives in the routine's own frame, so the reference stays valid while the routine
  // is suspended.
  co_await cb::waitUntil([&d] { return d.done(); });
  if (!d.ok() || !d.image()) co_return;
  // The feed may still be on its way; the panel waits for a link that is worth a tap.
  co_await cb::waitUntil([this] {
    auto* f = feed.get();
    return f && !f->LinksArray.empty() && !f->LinksArray.front().empty();
  });
  co_await cb::waitUntil([this] { return menuIsFree(); });
  // Checked again because another routine may have shown the panel during the waits.
  if (shownThisRun) co_return;
  storeLink = feed->LinksArray.front();
  if (auto* pic = picture.get()) pic->texture = d.image();
  if (auto* p = panel.get()) p->setActive(true);
  shownThisRun = true;
}

bool PromotionPanel::menuIsFree() {
  auto* element = probe.get();
  auto* ui = engine().system<cb::ui::UiSystem>();
  // The menu counts as free when there is no probe or no UI system; otherwise a refused tap on the
  // probe means it is covered.
  return !element || !ui || !ui->tapRefusal(*element);
}

void PromotionPanel::GoToStore() {
  if (!storeLink.empty()) cb::Device::get().openUrl(storeLink);
  Close();
}

void PromotionPanel::Close() {
  if (auto* p = panel.get()) p->setActive(false);
}

void PromotionPanel::describe(cb::Fields& f) {
  f.field("imageUrl", imageUrl);
  f.field("feed", feed);
  f.field("panel", panel);
  f.field("picture", picture);
  f.field("storeLink", storeLink);
  f.field("probe", probe);
}

void PromotionPanel::operations(cb::Operations& ops) {
  ops.add("GoToStore", &PromotionPanel::GoToStore);
  ops.add("Close", &PromotionPanel::Close);
  ops.add("wfsShowPromotion", &PromotionPanel::wfsShowPromotion);
}

}  // namespace game
