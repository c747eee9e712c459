/*
 * Downloads a list of links and a set of pictures, then rotates through them so that the picture
 * shown and the link ShowGame opens change together. Two independent routines fetch the links and
 * the pictures; the picture routine ends in showIcons, which starts the rotation once at least one
 * picture has arrived and otherwise schedules another try. Each rotation step books the next one
 * by name through invoke. Links and pictures are matched by index alone, so both lists must keep
 * the same order.
 */
#include "game/services/json_parsing.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/core.hpp"
#include "engine/device/device.hpp"
#include "engine/net/web_client.hpp"

namespace game {

namespace {

// Step k of the rotation and the step that follows it 4 seconds later.
constexpr const char* kSteps[5] = {"ChangeGame1", "ChangeGame2", "ChangeGame3", "ChangeGame4",
                                   "ChangeGame5"};
// From step 0 the rotation runs 0, 1, 2 and back to 0. Steps 3 and 4 are entered only by calling
// them directly: 3 leads to 4, and 4 leads back to 0.
constexpr int kNextStep[5] = {1, 2, 0, 4, 0};
constexpr double kStepSeconds = 4;
constexpr double kRetrySeconds = 10;

cb::Download fetch(const std::string& url, cb::DownloadKind kind) {
  cb::WebClient* client = cb::WebClient::current();
  if (!client) return {};
  return kind == cb::DownloadKind::Text ? client->fetchText(url) : client->fetchImage(url);
}

// The wait refers to the caller's handle and does not own it, so the handle must outlive the wait;
// the routines below keep it as a local.
cb::WaitUntil arrival(const cb::Download& d) {
  return cb::waitUntil([&d] { return d.done(); });
}

}  // namespace

// Splits at each newline and keeps empty lines, so a line's position stays its game index.
// "a\nb\n" gives "a", "b" and "", and an empty text gives one empty string. A carriage return
// stays part of its line.
std::vector<std::string> splitLinkFeed(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  for (;;) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(at));
      return lines;
    }
    lines.emplace_back(text.substr(at, end - at));
    at = end + 1;
  }
}

bool readCredentials(std::string_view text, Credentials& out) {
  // With exceptions turned off, malformed text yields a discarded value, which the next line
  // rejects together with JSON that is not an object.
  nlohmann::json j = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) return false;
  // Values are gathered in a separate object, so a wrong type in a later key returns false with
  // `out` untouched.
  Credentials read;
  std::pair<const char*, std::string*> keys[] = {
      {"Gameurl1", &read.Gameurl1}, {"Gameurl2", &read.Gameurl2}, {"Gameurl3", &read.Gameurl3}};
  for (auto& [key, field] : keys) {
    auto it = j.find(key);
    if (it == j.end()) continue;
    if (!it->is_string()) return false;
    *field = it->get<std::string>();
  }
  out = std::move(read);
  return true;
}

bool jsonParsing::online() {
  return cb::Device::get().reachability() != cb::NetworkReachability::NotReachable;
}

// Neither routine waits for the other. If the pictures arrive first, the rotation starts without
// links and changeGame passes over the steps until they come.
void jsonParsing::start() {
  startRoutine(ReadDataFromURLForTextFile());
  startRoutine(DownloadImages());
}

cb::Routine jsonParsing::ReadDataFromURLForTextFile() {
  // Being offline delays the attempt by one frame but does not cancel it.
  if (!online()) co_await cb::nextFrame();
  // The handle lives in this routine: the routine ending (its object gone) cancels the download.
  cb::Download d = fetch(ServerUrlForLinks, cb::DownloadKind::Text);
  co_await arrival(d);
  const std::string& text = d.text();  // empty after any failure
  if (text.empty()) co_return;
  cb::logDebug("File Read Successfully from server");
  // Lines are appended, so entries already in LinksArray keep the lower indices.
  for (auto& line : splitLinkFeed(text)) LinksArray.push_back(std::move(line));
}

// Reads the same address as the text routine but expects a JSON object; any other content leaves
// the three fields as they were.
cb::Routine jsonParsing::ReadDataFromURL() {
  if (!online()) co_await cb::nextFrame();
  // The handle lives in this routine: the routine ending (its object gone) cancels the download.
  cb::Download d = fetch(ServerUrlForLinks, cb::DownloadKind::Text);
  co_await arrival(d);
  const std::string& text = d.text();  // empty after any failure
  if (text.empty()) co_return;
  Credentials c;
  c.Gameurl1 = Game1UrlWithoutInternet;
  c.Gameurl2 = Game2UrlWithoutInternet;
  c.Gameurl3 = Game3UrlWithoutInternet;
  if (!readCredentials(text, c)) co_return;
  Game1UrlWithoutInternet = c.Gameurl1;
  Game2UrlWithoutInternet = c.Gameurl2;
  Game3UrlWithoutInternet = c.Gameurl3;
}

cb::Routine jsonParsing::DownloadImages() {
  if (!online()) co_await cb::nextFrame();
  for (std::size_t i = 0; i < GameImagesURLs.size(); ++i) {
    cb::Download d = fetch(GameImagesURLs[i], cb::DownloadKind::Image);
    co_await arrival(d);
    // A failed picture is skipped without shifting the others: slot i keeps the texture it had,
    // and picture i + 1 still goes to slot i + 1.
    if (!d.ok() || !d.image()) continue;
    ++imagesCont;
    // A picture counts as arrived even when it has no image slot.
    if (i < GameImageArray.size())
      if (auto* image = GameImageArray[i].get()) image->texture = d.image();
  }
  showIcons();
}

void jsonParsing::DownloadImagesHandler() { startRoutine(DownloadImages()); }

void jsonParsing::showIcons() {
  if (imagesCont <= 0) {
    // Offline there is nothing to try; online one re-check at a time.
    if (!online() || isInvoking("showIcons")) return;
    auto& routines = engine().routines();
    // A retry still running after 10 seconds is left to finish, so slow downloads do not pile up.
    if (!routines.isRunning(retryRead_)) retryRead_ = startRoutine(ReadDataFromURL());
    if (!routines.isRunning(retryImages_)) retryImages_ = startRoutine(DownloadImages());
    invoke("showIcons", kRetrySeconds);
    return;
  }
  if (auto* icons = IconObject.get()) icons->setActive(true);
  // Steps left from an earlier call are cancelled first; otherwise two rotations would run side by
  // side and change the picture too often.
  for (const char* step : kSteps) cancelInvoke(step);
  skipped_ = 0;
  ChangeGame1();
}

// Only the icons are hidden; the booked steps are not cancelled here.
void jsonParsing::HideIcons() {
  if (!online()) return;
  if (auto* icons = IconObject.get()) icons->setActive(false);
}

void jsonParsing::ShowGame() {
  if (GenaricURL.empty()) return;
  cb::Device::get().openUrl(GenaricURL);
}

// Shows the image at EnableIndex and hides the others; an index outside the array, such as -1,
// hides them all.
void jsonParsing::EnableDisableImages(int EnableIndex) {
  for (std::size_t i = 0; i < GameImageArray.size(); ++i)
    if (auto* image = GameImageArray[i].get())
      image->object().setActive(static_cast<int>(i) == EnableIndex);
}

// `index` must be 0 to 4, as it is used on kNextStep unchecked. With one link, step 0 shows it for
// 4 seconds, steps 1 and 2 are passed over without delay, and step 0 comes round again. With no
// links, the third miss in a row brings the 4 second wait.
void jsonParsing::changeGame(int index) {
  int next = kNextStep[index];
  if (static_cast<std::size_t>(index) >= LinksArray.size()) {
    // A game the list lacks is passed over at once, keeping the link and picture shown; once a
    // whole cycle has been passed over the rotation waits its 4 seconds before looking again.
    ++skipped_;
    invoke(kSteps[next], skipped_ >= 3 ? kStepSeconds : 0);
    if (skipped_ >= 3) skipped_ = 0;
    return;
  }
  skipped_ = 0;
  GenaricURL = LinksArray[static_cast<std::size_t>(index)];
  EnableDisableImages(index);
  invoke(kSteps[next], kStepSeconds);
}

void jsonParsing::describe(cb::Fields& f) {
  f.field("ServerUrlForLinks", ServerUrlForLinks);
  f.field("LinksArray", LinksArray);
  f.field("Game1UrlWithoutInternet", Game1UrlWithoutInternet);
  f.field("Game2UrlWithoutInternet", Game2UrlWithoutInternet);
  f.field("Game3UrlWithoutInternet", Game3UrlWithoutInternet);
  f.field("Game4UrlWithoutInternet", Game4UrlWithoutInternet);
  f.field("Game5UrlWithoutInternet", Game5UrlWithoutInternet);
  f.field("GameImagesURLs", GameImagesURLs);
  f.field("GameImageArray", GameImageArray);
  f.field("IconObject", IconObject);
  f.field("GenaricURL", GenaricURL);
  f.field("imagesCont", imagesCont);
  f.field("iconflag", iconflag);
}

// showIcons and the ChangeGame names are also passed to invoke as strings, so a rename must be
// made in both places.
void jsonParsing::operations(cb::Operations& ops) {
  ops.add("showIcons", &jsonParsing::showIcons);
  ops.add("HideIcons", &jsonParsing::HideIcons);
  ops.add("ShowGame", &jsonParsing::ShowGame);
  ops.add("ChangeGame1", &jsonParsing::ChangeGame1);
  ops.add("ChangeGame2", &jsonParsing::ChangeGame2);
  ops.add("ChangeGame3", &jsonParsing::ChangeGame3);
  ops.add("ChangeGame4", &jsonParsing::ChangeGame4);
  ops.add("ChangeGame5", &jsonParsing::ChangeGame5);
  ops.add("EnableDisableImages", &jsonParsing::EnableDisableImages);
  ops.add("DownloadImagesHandler", &jsonParsing::DownloadImagesHandler);
  ops.add("ReadDataFromURLForTextFile", &jsonParsing::ReadDataFromURLForTextFile);
  ops.add("ReadDataFromURL", &jsonParsing::ReadDataFromURL);
  ops.add("DownloadImages", &jsonParsing::DownloadImages);
}

}  // namespace game
