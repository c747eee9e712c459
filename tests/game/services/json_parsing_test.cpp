/*
 * Exercises the promotion feed, its JSON and link parsing, the share button and the promotion
 * panel, with downloads served by a loopback server. Each test sets the server's replies, loads
 * the menu, and runs frames until the feed reaches the wanted state. Two clocks matter: network
 * replies and timeouts take real time, while rotations and re-checks run on game time. Frames with
 * short sleeps move both, and advancing the engine moves game time almost alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <thread>

#include "engine/core/core.hpp"
#include "engine/device/device.hpp"
#include "engine/net/web_client.hpp"
#include "engine/platform/headless/headless_platform.hpp"
#include "engine/ui/ui.hpp"
#include "game/services/json_parsing.hpp"
#include "game/services/promotion_panel.hpp"
#include "game/services/share_link.hpp"
#include "tests/engine/net/fuzz_setting.hpp"
#include "tests/engine/net/loopback_server.hpp"
#include "tests/packages/temp_dir.hpp"

namespace {

using cb::test::Reply;
constexpr double kFrame = 1.0 / 60;

// The feed on a small menu: an icon panel with five picture elements, served from the loopback
// server. Frames take 1/60 s of game time; the network gets real time between them.
class JsonParsingTest : public ::testing::Test {
 protected:
  JsonParsingTest() {
    // The web client, reachability and launch hook are process-wide, so the destructor has to undo
    // each. The hook also holds this fixture and would dangle if it stayed.
    cb::WebClient::setCurrent(&web);
    engine.addSystem(&web);
    cb::Device::get().setReachabilityOverride(
        cb::NetworkReachability::ReachableViaLocalAreaNetwork);
    cb::Device::get().setLaunchHookForTests([this](const std::vector<std::string>& argv) {
      // Keeps the last argument, which holds the link, so tests can compare what would have been
      // opened.
      launched.push_back(argv.back());
      return true;
    });
    engine.registerScene("Menu", [this](cb::Scene& s) { build(s); });
  }
  ~JsonParsingTest() override {
    // The client leaves the engine first, so no frame or shutdown step can use it once it stops
    // being the current one.
    engine.removeSystem(&web);
    cb::WebClient::setCurrent(nullptr);
    cb::Device::get().setReachabilityOverride(std::nullopt);
    cb::Device::get().setLaunchHookForTests({});
  }

  // Wires the feed inside the scene builder, before any frame runs, so its first download already
  // sees these addresses. Five pictures match five image addresses by index.
  void build(cb::Scene& s) {
    auto& canvas = s.create("Canvas");
    canvas.add<cb::ui::Canvas>();
    canvas.add<cb::ui::RectTransform>();
    auto& icons = s.create("Icons", &canvas);
    icons.add<cb::ui::RectTransform>();
    auto& o = s.create("Feed", &canvas);
    feed = startFeed ? o.add<game::jsonParsing>() : nullptr;
    if (!feed) return;
    feed->ServerUrlForLinks = server.url("/links.txt");
    feed->IconObject = &icons;
    for (int i = 0; i < 5; ++i) {
      feed->GameImagesURLs.push_back(server.url("/game" + std::to_string(i + 1) + ".png"));
      auto& pic = s.create("Game" + std::to_string(i + 1), &icons);
      pic.add<cb::ui::RectTransform>();
      feed->GameImageArray.emplace_back(pic.add<cb::ui::RawImage>());
      // Only the first picture is on, inside a panel that starts hidden. The rotation then moves
      // which one is active, and the panel appears only when the feed shows it.
      pic.setActive(i == 0);
    }
    icons.setActive(false);
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      // The sleep gives the network's threads real time; without it, frames could run through
      // seconds of game time before a reply arrives.
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      engine.runFrame(kFrame);
    }
  }
  // Frames until `done`, at most about ten seconds of real time.
  template <class F>
  bool framesUntil(F done) {
    // 3000 frames are 50 s of game time but can pass in little more than 6 s of real time, so game
    // timers may fire several times while a test waits. The condition is tested once more after
    // the last frame.
    for (int i = 0; i < 3000 && !done(); ++i) frames(1);
    return done();
  }
  bool iconsShown() const { return feed->IconObject->activeSelf(); }
  int shownImage() const {
    // The index of the first active picture, or -1 when none is on. It looks at the picture's own
    // switch, so a hidden panel doesn't affect the answer.
    for (std::size_t i = 0; i < feed->GameImageArray.size(); ++i)
      if (feed->GameImageArray[i]->object().activeSelf()) return static_cast<int>(i);
    return -1;
  }

  cb::test::ScratchDir dir;
  cb::test::LoopbackServer server;
  cb::WebClient web{cb::test::loopbackWebConfig(dir.path() / "webcache")};
  cb::Engine engine;
  game::jsonParsing* feed = nullptr;
  bool startFeed = true;
  std::vector<std::string> launched;
};

// The split is at line feeds alone: the carriage return stays on the first link, and the line feed
// at the end yields an empty third entry.
TEST_F(JsonParsingTest, TwoLinesWithLineFeedsGiveThreeEntriesAndTheFrameNeverWaits) {
  server.set("/links.txt", {.body = "market://details?id=one\r\nmarket://details?id=two\n"});
  engine.loadSceneNow("Menu");
  frames(1);
  EXPECT_TRUE(feed->LinksArray.empty()) << "the download is asked for, not waited on";
  ASSERT_TRUE(framesUntil([&] { return !feed->LinksArray.empty(); }));
  EXPECT_EQ(feed->LinksArray,
            (std::vector<std::string>{"market://details?id=one\r", "market://details?id=two", ""}));
}

TEST_F(JsonParsingTest, OnlyTheSecondImageArrivingStartsWithGameOneOnElementZero) {
  server.set(
      "/links.txt",
      {.body = "market://details?id=one\nmarket://details?id=two\nmarket://details?id=three"});
  // The other four images have no reply set, so a single arrival must be enough to show the panel.
  // The count of 1 is a number of images, not the index of the one that came.
  server.set("/game2.png", {.body = cb::test::makePng(32, 32, 0xff8800)});
  engine.loadSceneNow("Menu");
  ASSERT_TRUE(framesUntil([&] { return iconsShown() && feed->LinksArray.size() == 3; }));
  EXPECT_EQ(feed->imagesCont, 1);
  EXPECT_FALSE(feed->GameImageArray[0]->texture) << "element 0 keeps its own texture";
  ASSERT_TRUE(feed->GameImageArray[1]->texture);
  EXPECT_EQ(feed->GameImageArray[1]->texture->width, 32);

  // The rotation: game 1, then 2 and 3 four seconds apart, then 1 again.
  feed->showIcons();
  frames(1);
  EXPECT_EQ(feed->GenaricURL, "market://details?id=one");
  EXPECT_EQ(shownImage(), 0);
  const char* expected[] = {"market://details?id=two", "market://details?id=three",
                            "market://details?id=one"};
  for (int step = 0; step < 3; ++step) {
    engine.advance(4.0, kFrame);
    EXPECT_EQ(feed->GenaricURL, expected[step]);
    // Steps 0, 1 and 2 expect pictures 1, 2 and 0. With three links, the fourth and fifth pictures
    // are passed over and the cycle returns to the first.
    EXPECT_EQ(shownImage(), (step + 1) % 3);
  }
  // The rotation has come back to the first game, so its link is the one opened. The market link
  // is turned into a web address with the same id.
  feed->ShowGame();
  ASSERT_EQ(launched.size(), 1u);
  EXPECT_EQ(launched[0], cb::Device::get().marketWebBase() + "one");
}

TEST_F(JsonParsingTest, TheRotationSkipsGamesTheListLacksAndKeepsTheLastGoodLink) {
  server.set("/links.txt", {.body = "market://details?id=only"});
  server.set("/game1.png", {.body = cb::test::makePng(8, 8, 0x00ff00)});
  engine.loadSceneNow("Menu");
  ASSERT_TRUE(framesUntil([&] { return iconsShown() && !feed->LinksArray.empty(); }));
  feed->showIcons();
  // Ten seconds in all, enough for two four-second steps. Each must land on game 1 again, as the
  // list has no other link to move to.
  for (int i = 0; i < 5; ++i) {
    engine.advance(2.0, kFrame);
    EXPECT_EQ(feed->GenaricURL, "market://details?id=only");
    EXPECT_EQ(shownImage(), 0);
  }
  feed->ChangeGame5();  // game 5 is not in the list either
  frames(2);
  EXPECT_EQ(feed->GenaricURL, "market://details?id=only");
}

TEST_F(JsonParsingTest, BadAnswersShowNothingAndOneRetryIsInFlightAtATime) {
  // Each reply is bad in its own way: a feed with bytes that aren't UTF-8, a PNG signature
  // followed by junk, a body cut short, a server error and a redirect to a local file. None may
  // yield a link or a picture.
  server.set("/links.txt", {.body = "market://details?id=a\n\xFF\xFE"});
  server.set("/game1.png", {.body = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(30, '\x7f')});
  server.set("/game2.png",
             {.kind = Reply::Kind::CutBody, .body = cb::test::makePng(64, 64, 0xff0000)});
  server.set("/game3.png", {.status = 500});
  server.set("/game4.png", {.status = 302, .location = "file:///etc/passwd"});
  engine.loadSceneNow("Menu");
  // A pending showIcons call means that the first try has ended without a picture and a re-check
  // is scheduled.
  ASSERT_TRUE(framesUntil([&] { return feed->isInvoking("showIcons"); }));
  EXPECT_TRUE(feed->LinksArray.empty());
  EXPECT_EQ(feed->imagesCont, 0);
  EXPECT_FALSE(iconsShown());
  int asked = server.requests("/game5.png");
  feed->showIcons();  // a re-check is pending: nothing more is started
  // Half a second of game time, with real pauses for requests to reach the server. A second retry
  // started by the extra call would push the count past one more.
  frames(30);
  EXPECT_EQ(server.requests("/game5.png"), asked + 1) << "only the retry's own download";
  EXPECT_FALSE(iconsShown());
}

TEST_F(JsonParsingTest, AReCheckStartsNoNewDownloadsWhileTheLastOnesStall) {
  server.set("/stall.png", {.kind = Reply::Kind::Stall});
  engine.loadSceneNow("Menu");
  // Replaced before the first frame, so the feed asks for this one stalling image and nothing
  // else. The request count is then the number of tries.
  feed->GameImagesURLs = {server.url("/stall.png")};
  ASSERT_TRUE(
      framesUntil([&] { return feed->isInvoking("showIcons"); }));  // the first try timed out
  ASSERT_TRUE(framesUntil([&] { return server.requests("/stall.png") == 2; }));
  // Ten and a half seconds of game time pass here in far less real time, so the re-check fires
  // while the stalled request is still open.
  engine.advance(10.5, kFrame);  // the re-check, while the retry still waits on the server
  // Real time for a wrongly started third request to arrive; without the pause the count could
  // look right only because it was read too early.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(server.requests("/stall.png"), 2);
  EXPECT_TRUE(feed->isInvoking("showIcons"));
  // Nothing pending means the retry has timed out at last. Only then may the following re-check
  // send the third request.
  ASSERT_TRUE(framesUntil([&] { return web.pending() == 0; }));
  engine.advance(10.5, kFrame);
  EXPECT_TRUE(framesUntil([&] { return server.requests("/stall.png") == 3; }));
}

TEST_F(JsonParsingTest, OfflineWithoutImagesSchedulesNothingAndHideIconsKeepsThePanel) {
  startFeed = false;
  engine.loadSceneNow("Menu");
  auto& o = engine.createObject("Feed");
  auto* f = o.add<game::jsonParsing>();
  auto& panel = engine.createObject("Panel");
  f->IconObject = &panel;
  f->setEnabled(false);  // no routines of its own: only the calls below

  cb::Device::get().setReachabilityOverride(cb::NetworkReachability::NotReachable);
  f->showIcons();
  // Without a name this asks about any scheduled call, so it also rules out a re-check under
  // another name.
  EXPECT_FALSE(f->isInvoking());
  EXPECT_TRUE(panel.activeSelf());
  f->HideIcons();
  EXPECT_TRUE(panel.activeSelf()) << "offline, the panel stays";
  // Mobile data counts as online too, so the same call now hides the panel.
  cb::Device::get().setReachabilityOverride(
      cb::NetworkReachability::ReachableViaCarrierDataNetwork);
  f->HideIcons();
  EXPECT_FALSE(panel.activeSelf());
}

TEST_F(JsonParsingTest, LeavingTheSceneCancelsItsDownloads) {
  server.set("/links.txt", {.kind = Reply::Kind::Stall});
  engine.registerScene("Other", [](cb::Scene& s) { s.create("Empty"); });
  engine.loadSceneNow("Menu");
  // Leaves only after the server has seen the request, so the scene change meets a download truly
  // in progress, not one still to be sent.
  ASSERT_TRUE(framesUntil([&] { return server.requests("/links.txt") > 0; }));
  engine.loadScene("Other");
  frames(1);
  EXPECT_TRUE(framesUntil([&] { return web.pending() == 0; }))
      << "nothing waits for the stalled feed";
}

TEST(Credentials, ExactKeysUnknownIgnoredMissingEmptyWrongTypesRefused) {
  struct Case {
    const char* json;
    bool read;
    const char* first;
    const char* third;
  };
  const Case cases[] = {
      {R"({"Gameurl1":"a","Gameurl2":"b","Gameurl3":"c"})", true, "a", "c"},
      {R"({"Gameurl1":"a","Other":5})", true, "a", ""},
      {R"({"gameurl1":"a"})", true, "", ""},
      {R"({"Gameurl1":7})", false, "keep", "keep"},
      {R"({"Gameurl1":["a"]})", false, "keep", "keep"},
      {R"(["a","b"])", false, "keep", "keep"},
      {"market://details?id=a\nmarket://details?id=b", false, "keep", "keep"},
      {R"({"Gameurl1":"a")", false, "keep", "keep"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    // The starting values tell two outcomes apart. A refused text leaves all of them as they were,
    // while an object that is read sets each missing key to an empty string. Key names are
    // case-sensitive, so gameurl1 counts as unknown and Gameurl1 comes out empty.
    game::Credentials out{"keep", "keep", "keep"};
    EXPECT_EQ(game::readCredentials(c.json, out), c.read);
    EXPECT_EQ(out.Gameurl1, c.first);
    EXPECT_EQ(out.Gameurl3, c.third);
  }
}

// The link split and the JSON read on seeded random text: the split always rebuilds its input and
// has one entry more than line feeds; the read never throws and refuses what is not an object.
TEST(FeedFuzz, SeededRandomFeedsSplitExactlyAndReadSafely) {
  std::mt19937 rng(cb::test::fuzzSetting("CITYBUS_FUZZ_SEED", 1225));
  // Mixes the characters that give JSON and the feed their structure with bytes that are not valid
  // UTF-8 on their own, so small edits often hit the parsers' edge cases.
  const std::string alphabet = "ab:/?=.\n\r{}[]\",:0123 \x80\xC3\xFF";
  const std::string seed =
      R"({"Gameurl1":"market://details?id=a","Gameurl2":"b","x":[1,{"y":null}]})";
  auto until = std::chrono::steady_clock::now() +
               std::chrono::milliseconds(cb::test::fuzzSetting("CITYBUS_FUZZ_MS", 1000));
  int runs = 0;
  // The texts follow from the seed, but how many are tried depends on the time limit and the
  // machine.
  while (std::chrono::steady_clock::now() < until) {
    // Half the texts start from valid JSON, so the edits damage something near correct; the other
    // half grow from nothing. Up to 39 edits follow.
    std::string text = rng() % 2 ? seed : std::string();
    for (int n = static_cast<int>(rng() % 40); n > 0; --n) {
      // Replaces a character or inserts one. An empty text can only take an insertion, at 0,
      // because a remainder by its size would divide by zero.
      if (!text.empty() && rng() % 2) text[rng() % text.size()] = alphabet[rng() % alphabet.size()];
      else
        text.insert(text.empty() ? 0 : rng() % text.size(), 1, alphabet[rng() % alphabet.size()]);
    }
    auto lines = game::splitLinkFeed(text);
    std::string joined;
    // The separator goes between entries, not after the last. For "a\n" the entries are "a" and
    // "", which join to "a\n" again: one line feed, two entries.
    for (std::size_t i = 0; i < lines.size(); ++i) joined += (i ? "\n" : "") + lines[i];
    EXPECT_EQ(joined, text);
    EXPECT_EQ(lines.size(),
              static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    game::Credentials c;
    EXPECT_NO_THROW(game::readCredentials(text, c));
    ++runs;
  }
  // Fails if the time allowed too few texts for the checks above to mean much.
  EXPECT_GT(runs, 100);
}

TEST(ShareLink, CopiesTheStoreLinkToTheClipboardAndSaysSo) {
  cb::HeadlessPlatform platform;
  cb::Device::get().attachPlatform(&platform);
  cb::Engine engine;
  engine.registerScene("Menu", [](cb::Scene& s) {
    auto& o = s.create("Share");
    auto* share = o.add<game::ShareLink>();
    auto& note = s.create("Note");
    share->note = note.add<cb::ui::Text>();
    // Hidden at first, so finding it active after Share() shows that the call switched it on;
    // three seconds later it must be off again.
    note.setActive(false);
  });
  engine.loadSceneNow("Menu");
  auto* share = engine.findObjectOfType<game::ShareLink>();
  share->Share();
  EXPECT_EQ(platform.clipboardText(), game::kShareText);
  EXPECT_NE(platform.clipboardText().find("https://play.google.com/store/apps/details?id="),
            std::string::npos);
  EXPECT_TRUE(share->note->object().activeSelf());
  EXPECT_EQ(share->note->text, "Link copied to the clipboard");
  engine.advance(3.0, kFrame);
  EXPECT_FALSE(share->note->object().activeSelf());
  // The platform is local to this test, so the process-wide device has to let go of it before it
  // is destroyed.
  cb::Device::get().attachPlatform(nullptr);
}

class PromotionPanelTest : public JsonParsingTest {
 protected:
  // Call this after the menu has loaded: it copies the feed pointer that the scene builder sets.
  // The picture has its own address, apart from the feed's five.
  void addPanel() {
    auto& o = engine.createObject("Promotion");
    promo = o.add<game::PromotionPanel>();
    auto& panel = engine.createObject("PromotionPanel");
    auto& pic = engine.createObject("Picture", &panel);
    promo->picture = pic.add<cb::ui::RawImage>();
    promo->panel = &panel;
    promo->feed = feed;
    promo->imageUrl = server.url("/panel.png");
    panel.setActive(false);  // as the menu builds it
  }
  game::PromotionPanel* promo = nullptr;
};

TEST_F(PromotionPanelTest, WaitsWhileTheMenuIsHiddenOrCovered) {
  cb::ui::UiSystem ui{engine};
  engine.addSystem(&ui);
  // Static, so a panel shown by an earlier test in the same process would keep this one from
  // appearing.
  game::PromotionPanel::shownThisRun = false;
  server.set("/links.txt", {.body = "market://details?id=first\n"});
  server.set("/panel.png", {.body = cb::test::makePng(16, 9, 0x2266ff)});
  engine.loadSceneNow("Menu");
  addPanel();
  auto* canvas = engine.findByPath("/Canvas");
  auto& probe = engine.createObject("Share", canvas);
  probe.add<cb::ui::RectTransform>()->sizeDelta = {100, 100};
  probe.add<cb::ui::Button>()->targetGraphic = probe.add<cb::ui::Image>();
  // Created after the probe under the same canvas and stretched over it, so the dialog's image
  // takes the touch and the probe can't be reached. Switching it off is the only change made
  // before the panel may appear.
  auto& dialog = engine.createObject("Dialog", canvas);
  dialog.add<cb::ui::RectTransform>()->stretch();
  dialog.add<cb::ui::Image>();
  promo->probe = &probe;
  ASSERT_TRUE(framesUntil([&] { return !feed->LinksArray.empty(); }));
  frames(20);
  EXPECT_FALSE(promo->panel->activeSelf()) << "a dialog covers the menu";
  dialog.setActive(false);
  EXPECT_TRUE(framesUntil([&] { return promo->panel->activeSelf(); }));
  engine.loadSceneNow("Menu");  // the UI system goes before the engine's scene
  // The UI system is local and is destroyed before the fixture's engine, which must not keep a
  // pointer to it.
  engine.removeSystem(&ui);
}

TEST_F(PromotionPanelTest, ShowsOnceWithPictureAndLinkAndOpensTheStore) {
  game::PromotionPanel::shownThisRun = false;
  server.set("/links.txt", {.body = "market://details?id=first\n"});
  server.set("/panel.png", {.body = cb::test::makePng(160, 90, 0x2266ff)});
  engine.loadSceneNow("Menu");
  addPanel();
  ASSERT_TRUE(framesUntil([&] { return promo->panel->activeSelf(); }));
  ASSERT_TRUE(promo->picture->texture);
  EXPECT_EQ(promo->picture->texture->width, 160);
  // Closes the panel and opens the feed's first link. The empty entry left by the final line feed
  // plays no part.
  promo->GoToStore();
  EXPECT_FALSE(promo->panel->activeSelf());
  ASSERT_EQ(launched.size(), 1u);
  EXPECT_EQ(launched[0], cb::Device::get().marketWebBase() + "first");
}

TEST_F(PromotionPanelTest, APictureThatNeverArrivesLeavesTheMenuAlone) {
  game::PromotionPanel::shownThisRun = false;
  server.set("/links.txt", {.body = "market://details?id=first\n"});
  server.set("/panel.png", {.kind = Reply::Kind::Stall});
  engine.loadSceneNow("Menu");
  addPanel();
  // Once the links are in, the stalled picture is all that is missing, so the panel staying hidden
  // is down to the picture alone.
  ASSERT_TRUE(framesUntil([&] { return !feed->LinksArray.empty(); }));
  frames(20);
  EXPECT_FALSE(promo->panel->activeSelf());
}

}  // namespace
