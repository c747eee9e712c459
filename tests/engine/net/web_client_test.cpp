/*
 * Runs a web client against a server on the loopback address that can be told to answer well,
 * badly or not at all. A request hands back a download handle at once, and its result shows up
 * only when the test calls deliver, as a game frame would. The tests follow that path for good
 * answers, faulty answers, cancelled requests and refused addresses. They also count the files in
 * the cache folder, since what is stored there decides what a later request can fall back on.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/net/web_client.hpp"
#include "tests/engine/net/loopback_server.hpp"
#include "tests/packages/temp_dir.hpp"

namespace {

using cb::test::LoopbackServer;
using cb::test::Reply;
namespace fs = std::filesystem;

// Frames of the game: each delivers what finished since the last one. Returns the frame count.
int runUntilDone(cb::WebClient& client, const cb::Download& d) {
  int frames = 0;
  // The limit of 2000 frames, at least 10 s of sleeping, makes a download that never finishes fail
  // the caller's next check instead of hanging the run. A download already done returns 0 without
  // any delivery.
  for (; !d.done() && frames < 2000; ++frames) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    client.deliver();
  }
  return frames;
}

// Files in the cache folder, the temporary ones of an unfinished write included.
int cacheFiles(const fs::path& folder) {
  // Iterating over a missing folder would throw, and a test may count before anything has created
  // the cache folder.
  if (!fs::exists(folder)) return 0;
  int n = 0;
  for ([[maybe_unused]] auto& e : fs::directory_iterator(folder)) ++n;
  return n;
}

// Members are destroyed in reverse order, so the client goes first, while the server and the
// folder it uses still exist. The cache path must also come after dir, from which it is built.
class WebClientTest : public ::testing::Test {
 protected:
  cb::test::ScratchDir dir;
  fs::path cache = dir.path() / "webcache";
  LoopbackServer server;
  cb::WebClient client{cb::test::loopbackWebConfig(cache)};
};

TEST_F(WebClientTest, AnswersArriveOnlyAtALaterDeliveryAndAreCached) {
  server.set("/links.txt", {.body = "market://details?id=a\nmarket://details?id=b\n"});
  server.set("/icon.png", {.body = cb::test::makePng(64, 48, 0x3080ff)});
  cb::Download text = client.fetchText(server.url("/links.txt"));
  cb::Download image = client.fetchImage(server.url("/icon.png"));
  // Asking never waits; even a finished transfer stays unseen until the next frame's delivery.
  EXPECT_FALSE(text.done());
  // Waits until the request has reached the server, so the checks below look at a transfer that is
  // really under way.
  while (server.requests("/icon.png") == 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // Time for the transfers to finish with no delivery made. That they still read as not done then
  // shows that only deliver publishes a result.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(text.done());
  EXPECT_FALSE(image.done());

  EXPECT_GE(runUntilDone(client, text), 1);
  runUntilDone(client, image);
  ASSERT_TRUE(text.ok()) << text.result().error;
  EXPECT_EQ(text.text(), "market://details?id=a\nmarket://details?id=b\n");
  ASSERT_TRUE(image.ok()) << image.result().error;
  EXPECT_EQ(image.image()->width, 64);
  EXPECT_EQ(image.image()->height, 48);
  // Four bytes a pixel: 64 * 48 * 4 = 12288.
  EXPECT_EQ(image.image()->rgba.size(), 64u * 48 * 4);
  // One file for each answer. A leftover temporary file would raise the count.
  EXPECT_EQ(cacheFiles(cache), 2);
  EXPECT_EQ(client.pending(), 0u);
}

// One bad reply, with a name that shows up in the trace of a failed check. Most cases are fetched
// as text, so that is the default kind.
struct Fault {
  const char* name;
  Reply reply;
  cb::DownloadKind kind = cb::DownloadKind::Text;
};

// The width and height follow the 8-byte signature and the chunk's length and type, 4 bytes each.
// 100000 is 0x000186A0, highest byte first. The pixel data stays that of an 8x8 picture, so a tiny
// body makes a huge claim.
std::string hugePngHeader() {
  std::string png = cb::test::makePng(8, 8, 0xff0000);
  // IHDR width and height at bytes 16..23: 100000 x 100000.
  for (int at : {16, 20}) {
    png[at] = 0, png[at + 1] = 0x01, png[at + 2] = static_cast<char>(0x86),
    png[at + 3] = static_cast<char>(0xA0);
  }
  return png;
}

TEST_F(WebClientTest, BadAnswersGiveNothingAndLeaveNoCacheFile) {
  std::string png = cb::test::makePng(32, 32, 0x20c040);
  // Redirects to itself, so the "endless redirects" case never reaches a final answer.
  server.set("/loop", {.status = 302, .location = "/loop"});
  const std::vector<Fault> faults = {
      {"cut half way", {.kind = Reply::Kind::CutBody, .body = std::string(4000, 'x')}},
      {"stall past the time-out", {.kind = Reply::Kind::Stall}},
      {"redirect to file:", {.status = 302, .location = "file:///etc/passwd"}},
      {"redirect to gopher:", {.status = 301, .location = "gopher://127.0.0.1:70/"}},
      {"redirect to plain http elsewhere",
       {.status = 302, .location = "http://example.invalid/links.txt"}},
      {"endless redirects", {.status = 302, .location = "/loop"}},
      {"body past the cap", {.body = std::string(cb::kMaxTextDownloadBytes + 1, 'a')}},
      {"header claims 100000 x 100000", {.body = hugePngHeader()}, cb::DownloadKind::Image},
      {"truncated PNG", {.body = png.substr(0, png.size() * 2 / 3)}, cb::DownloadKind::Image},
      {"not a picture", {.body = "<html>hello</html>"}, cb::DownloadKind::Image},
      {"invalid UTF-8", {.body = "market://details?id=a\n\xC3\x28\xFF"}},
      {"404", {.status = 404, .body = "market://details?id=gone"}},
      {"500", {.status = 500, .body = "oops"}},
  };
  for (const Fault& f : faults) {
    SCOPED_TRACE(f.name);
    // The position in the vector gives each fault a path of its own, the third one /fault2, so no
    // case can be answered by what another left behind. This needs f to be a reference into
    // faults, not a copy.
    std::string path = "/fault" + std::to_string(&f - faults.data());
    server.set(path, f.reply);
    cb::Download d = client.fetch(
        server.url(path), f.kind,
        f.kind == cb::DownloadKind::Text ? cb::kMaxTextDownloadBytes : cb::kMaxImageDownloadBytes);
    EXPECT_FALSE(d.done()) << "a request returns at once";
    runUntilDone(client, d);
    // Fatal, because the checks after it mean nothing for a download that is still running.
    ASSERT_TRUE(d.done());
    EXPECT_FALSE(d.ok());
    EXPECT_TRUE(d.text().empty());
    EXPECT_FALSE(d.image());
    // The folder is shared by all the cases, so a stray file is reported at the fault that left
    // it.
    EXPECT_EQ(cacheFiles(cache), 0);
  }
}

// First fills the cache with good answers, then changes what the server says at the same
// addresses. The order matters: without the first round there would be no copy to fall back on.
TEST_F(WebClientTest, ACopySeenOnceStandsInWhenTheNetworkFailsButNotForABadAnswer) {
  server.set("/links.txt", {.body = "market://details?id=a"});
  server.set("/icon.png", {.body = cb::test::makePng(16, 16, 0xffcc00)});
  for (const char* path : {"/links.txt", "/icon.png"}) {
    // The second character tells "/links.txt" from "/icon.png" and so picks the kind.
    cb::Download d = client.fetch(server.url(path),
                                  path[1] == 'l' ? cb::DownloadKind::Text : cb::DownloadKind::Image,
                                  cb::kMaxImageDownloadBytes);
    runUntilDone(client, d);
    ASSERT_TRUE(d.ok());
  }

  // A cut-off body and a stall are failures of the way: the cached copy is served.
  server.set("/links.txt",
             {.kind = Reply::Kind::CutBody, .body = "market://details?id=new-and-longer"});
  server.set("/icon.png", {.kind = Reply::Kind::Stall});
  cb::Download text = client.fetchText(server.url("/links.txt"));
  cb::Download image = client.fetchImage(server.url("/icon.png"));
  runUntilDone(client, text);
  runUntilDone(client, image);
  ASSERT_TRUE(text.ok());
  EXPECT_TRUE(text.result().fromCache);
  // The old text in full, not the part of the new body that arrived before the cut.
  EXPECT_EQ(text.text(), "market://details?id=a");
  ASSERT_TRUE(image.ok());
  EXPECT_EQ(image.image()->width, 16);

  // The server saying the feed is gone is an answer, not a failure of the way.
  server.set("/links.txt", {.status = 404});
  // The earlier copy was served a moment ago, so a failure here shows that a 404 isn't papered
  // over with it.
  cb::Download gone = client.fetchText(server.url("/links.txt"));
  runUntilDone(client, gone);
  EXPECT_FALSE(gone.ok());
}

TEST(WebClientNextStart, ReadsTheCacheOfTheLastRunWhenTheServerIsAway) {
  cb::test::ScratchDir dir;
  // Kept outside the block because the second client must ask for exactly the same address after
  // the server is gone.
  std::string url;
  {
    LoopbackServer server;
    server.set("/links.txt", {.body = "market://details?id=a\n"});
    url = server.url("/links.txt");
    cb::WebClient first(cb::test::loopbackWebConfig(dir.path()));
    cb::Download d = first.fetchText(url);
    runUntilDone(first, d);
    ASSERT_TRUE(d.ok());
  }
  // A new client on the same folder: it shares nothing with the first but the files on disk.
  cb::WebClient next(cb::test::loopbackWebConfig(dir.path()));
  cb::Download d = next.fetchText(url);  // nobody listens on that port now
  runUntilDone(next, d);
  ASSERT_TRUE(d.ok());
  EXPECT_TRUE(d.result().fromCache);
  EXPECT_EQ(d.text(), "market://details?id=a\n");
}

TEST(WebClientCancel, DroppingAHandleCancelsAndAStallHoldsNoOtherDownload) {
  cb::test::ScratchDir dir;
  fs::path cache = dir.path() / "webcache";
  LoopbackServer server;
  cb::WebClientConfig slow = cb::test::loopbackWebConfig(cache);
  // Far longer than the waiting loop at the end of the test, so a transfer that has wound down by
  // then was ended by the cancel and not by its time-out.
  slow.totalTimeoutMs = 60000;
  cb::WebClient client(slow);
  server.set("/stall", {.kind = Reply::Kind::Stall});
  server.set("/ok", {.body = "fine"});
  {
    cb::Download stalled = client.fetchText(server.url("/stall"));
    // The handle must not be dropped before the server has the request, or the test would cancel
    // something that never started.
    while (server.requests("/stall") == 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }  // the requester went away
  cb::Download other = client.fetchText(server.url("/ok"));
  runUntilDone(client, other);
  EXPECT_TRUE(other.ok());
  // Dropping the handle doesn't have to end the transfer on the spot, so the client gets up to
  // 1000 more deliveries to let go of it.
  for (int i = 0; i < 1000 && client.pending() > 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    client.deliver();
  }
  EXPECT_EQ(client.pending(), 0u) << "the cancelled transfer wound down well before its time-out";
  // Only the answer from /ok is stored; the cancelled one leaves nothing.
  EXPECT_EQ(cacheFiles(cache), 1);
}

TEST(WebClientRules, PlainHttpToLoopbackNeedsTheAppsLeave) {
  LoopbackServer server;
  server.set("/links.txt", {.body = "x"});
  cb::test::ScratchDir dir;
  cb::WebClientConfig strict = cb::test::loopbackWebConfig(dir.path());
  strict.rules.allowLoopbackHttp = false;
  cb::WebClient client(strict);
  cb::Download d = client.fetchText(server.url("/links.txt"));
  runUntilDone(client, d);
  EXPECT_FALSE(d.ok());
  // The refusal comes before anything is sent: the server never sees a request.
  EXPECT_EQ(server.requests("/links.txt"), 0);
}

}  // namespace
