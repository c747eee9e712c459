/*
 * Passes the text to the device layer, then reports the outcome in a note that a timed routine
 * hides again.
 */
#include "game/services/share_link.hpp"

#include "engine/core/core.hpp"
#include "engine/device/device.hpp"

namespace game {

void ShareLink::Share() {
  bool handed = cb::Device::get().shareText(shareText);
  auto* text = note.get();
  if (!text) return;
  if (cb::Device::get().sharesToClipboard())
    text->text = handed ? "Link copied to the clipboard" : "Could not copy the link";
  else text->text = handed ? "" : "Could not share the link";
  // A successful hand-over to the share sheet leaves the text empty, which hides the note.
  text->object().setActive(!text->text.empty());
  // Without this stop, the timer of an earlier share would cut the new note short.
  if (hiding_) stopRoutine(hiding_);
  hiding_ = startRoutine(wfsHideNote());
}

cb::Routine ShareLink::wfsHideNote() {
  co_await cb::waitRealSeconds(noteSeconds);
  if (auto* text = note.get()) text->object().setActive(false);
  hiding_ = {};
}

void ShareLink::describe(cb::Fields& f) {
  f.field("shareText", shareText);
  f.field("note", note);
  f.field("noteSeconds", noteSeconds);
}

void ShareLink::operations(cb::Operations& ops) { ops.add("Share", &ShareLink::Share); }

}  // namespace game
