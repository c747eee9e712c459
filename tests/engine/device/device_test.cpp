/*
 * Covers what a game asks of the device: opening addresses, starting programs, and facts such as
 * memory, screen size and reachability. An accepted address, with a store one first turned into a
 * web one, becomes an argument list that the fixture's launch hook records. Device is one object
 * for the whole process, so hooks, overrides and the attached platform outlive a test unless it
 * undoes them.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/core.hpp"
#include "engine/device/device.hpp"
#include "engine/device/url_policy.hpp"
#include "engine/platform/headless/headless_platform.hpp"

namespace {

using cb::Device;

// Records what would have been started instead of starting it.
class OpenUrl : public ::testing::Test {
 protected:
  void SetUp() override {
    // Another test of this fixture changes the base, and the setting stays in the shared Device.
    // Without this reset the expected store addresses would depend on the order the tests run in.
    Device::get().setMarketWebBase(std::string(cb::kDefaultMarketWebBase));
    Device::get().setLaunchHookForTests([this](const std::vector<std::string>& argv) {
      launched.push_back(argv);
      // True tells Device that the program started, so openUrl reports success.
      return true;
    });
  }
  // The hook captures this fixture, so it has to be gone before the fixture is destroyed.
  void TearDown() override { Device::get().setLaunchHookForTests({}); }
  std::vector<std::vector<std::string>> launched;
};

TEST_F(OpenUrl, RefusesAnythingButPlainWebAndStoreAddresses) {
  // The part before the filler is 20 characters long, which makes the whole address 20 over the
  // limit.
  const std::string tooLong = "https://example.com/" + std::string(cb::kMaxUrlLength, 'a');
  const char* refused[] = {
      "javascript:alert(1)",
      "file:///etc/passwd",
      "data:text/html,<b>x</b>",
      "intent://scan/#Intent;scheme=zxing;end",
      "ftp://example.com/file",
      "http://example.com/",
      "HTTP://example.com",
      "-https://example.com",
      "https://x/;rm -rf /",  // whitespace
      "https://x/\trm",
      "https://x/\nrm",
      "https://x/\x01",
      "https://x/\x7f",
      "https://x/$(reboot)",
      "https://x/`id`",
      "https://x/\"quoted\"",
      "https://x/'quoted'",
      "https://x/\\share",
      "https://x/<script>",
      "https://caf\xc3\xa9.example/",  // raw UTF-8 must come percent-encoded
      "https://",
      "https:///path",
      "market://search?q=bus",
      "market://details?id=",
      "market://details?id=com.example;reboot",
      "market://details?id=com.example/../x",
      "",
  };
  cb::LogCapture log;
  for (const char* address : refused) EXPECT_FALSE(Device::get().openUrl(address)) << address;
  EXPECT_FALSE(Device::get().openUrl(tooLong));
  EXPECT_TRUE(launched.empty());
  // Each refusal writes one line; the extra one is for the address that is too long.
  EXPECT_EQ(log.count("openUrl refused"), static_cast<int>(std::size(refused)) + 1);
}

TEST_F(OpenUrl, StartsXdgOpenWithTheAddressAsOneArgument) {
  // Exactly at the limit: 20 characters of prefix and kMaxUrlLength - 20 of filler. Together with
  // the address that is refused for its length, this fixes the limit as inclusive.
  const std::string longest = "https://example.com/" + std::string(cb::kMaxUrlLength - 20, 'a');
  struct Case {
    std::string address, opened;
  } cases[] = {
      {"https://example.com/news?a=1;b=2&c=%20#top", "https://example.com/news?a=1;b=2&c=%20#top"},
      {"HTTPS://example.com", "HTTPS://example.com"},
      {longest, longest},
      {"market://details?id=com.example.citybus",
       std::string(cb::kDefaultMarketWebBase) + "com.example.citybus"},
      {"market://details?id=com.example.game_2&referrer=menu",
       std::string(cb::kDefaultMarketWebBase) + "com.example.game_2"},
  };
  for (const auto& c : cases) {
    launched.clear();
    ASSERT_TRUE(Device::get().openUrl(c.address)) << c.address;
    ASSERT_EQ(launched.size(), 1u);
    // Two elements, however many semicolons or ampersands the address holds. A web address is
    // passed on unchanged, even with its scheme in capitals, while of a store address just the id
    // survives: "&referrer=menu" is dropped.
    EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", c.opened}));
  }
}

TEST_F(OpenUrl, StoreAddressesFollowTheMarketWebBaseWhichMustBeSafeToo) {
  Device::get().setMarketWebBase("https://store.example/app/");
  ASSERT_TRUE(Device::get().openUrl("market://details?id=a.b"));
  EXPECT_EQ(launched.back()[1], "https://store.example/app/a.b");
  for (const char* base :
       {"http://store.example/?id=", "https://store.example/ ?id=", "file:///tmp/"}) {
    // An unusable base must not leave the previous one in force, or the opening below would still
    // succeed with the old base.
    Device::get().setMarketWebBase(base);
    EXPECT_FALSE(Device::get().openUrl("market://details?id=a.b")) << base;
  }
  // Still the one launch from the good base; the three refusals started nothing.
  EXPECT_EQ(launched.size(), 1u);
}

TEST(Spawn, StartsProgramsFromAnArgumentListWithoutAShell) {
  // A shell would run the second command; as one argument it is only text for `true`.
  EXPECT_TRUE(cb::spawnDetached({"true", "; exit 1"}));
  std::string why;
  // A program that does not exist is reported by the call itself, with the reason in why, and not
  // later through an exit code.
  EXPECT_FALSE(cb::spawnDetached({"citybus-no-such-program"}, &why));
  EXPECT_FALSE(why.empty());
  EXPECT_FALSE(cb::spawnDetached({}, &why));
}

TEST(Spawn, HandsTheExitCodeToTheWatcher) {
  struct Case {
    const char* program;
    int exitCode;
  } cases[] = {{"true", 0}, {"false", 1}};
  for (const auto& c : cases) {
    // -100 stands for "no answer yet", as the programs here end with 0 or 1. The value is atomic
    // because the watcher may run on another thread, and shared so that a late call still has
    // somewhere to write after the test has ended.
    auto seen = std::make_shared<std::atomic<int>>(-100);
    ASSERT_TRUE(cb::spawnDetached({c.program}, nullptr, [seen](int code) { seen->store(code); }));
    // Waits up to 5 seconds, 500 rounds of 10 ms, and stops as soon as the code is in.
    for (int i = 0; i < 500 && seen->load() == -100; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(seen->load(), c.exitCode) << c.program;
  }
}

TEST_F(OpenUrl, AWatchedOpeningTellsRefusedStartedAndNotStartedApart) {
  EXPECT_EQ(Device::get().openUrlWatched("file:///etc/passwd").state(), cb::UrlOpenState::Refused);
  EXPECT_EQ(Device::get().openUrlWatched("https://example.com/").state(), cb::UrlOpenState::Opened);
  // From here on the address passes the check but the start fails, which has to read as NotStarted
  // and not as Refused.
  Device::get().setLaunchHookForTests([](const std::vector<std::string>&) { return false; });
  cb::UrlOpening opening = Device::get().openUrlWatched("https://example.com/");
  EXPECT_EQ(opening.state(), cb::UrlOpenState::NotStarted);
  EXPECT_TRUE(opening.failed());
  EXPECT_FALSE(Device::get().openUrl("https://example.com/"));
}

TEST(DeviceFacts, MemoryFromMeminfoOrTheOverride) {
  struct Case {
    const char* text;
    std::optional<int> mb;
  } cases[] = {
      {"MemTotal:        8041048 kB\nMemFree:  100 kB\n", 7852},
      {"MemFree:  100 kB\nMemTotal: 2097152 kB\n", 2048},
      {"SwapMemTotal: 5 kB\n", std::nullopt},
      {"MemTotal: lots\n", std::nullopt},
      {"", std::nullopt},
  };
  // Kilobytes are divided by 1024 and rounded down: 8041048 / 1024 is 7852.6, giving 7852. The key
  // has to match from the start of its line, so SwapMemTotal is not taken for MemTotal.
  for (const auto& c : cases) EXPECT_EQ(cb::parseMemTotalMb(c.text), c.mb) << c.text;
  // The peak and the present resident set of a process's status, read the same way.
  const char* status = "VmPeak:  900000 kB\nVmHWM:   307200 kB\nVmRSS:   204800 kB\n";
  // 307200 / 1024 = 300 comes from VmHWM; the larger VmPeak is not the figure wanted. Without
  // VmHWM there is no value, and VmRSS does not stand in for it.
  EXPECT_EQ(cb::parsePeakResidentMb(status), 300);
  EXPECT_EQ(cb::parseResidentMb(status), 200);
  EXPECT_EQ(cb::parsePeakResidentMb("VmRSS: 5 kB\n"), std::nullopt);

  Device& d = Device::get();
  // Zero switches the override off, so the next reading comes from the machine.
  d.setMemoryOverrideMb(0);
  EXPECT_GT(d.systemMemoryMb(), 0);  // this machine's /proc/meminfo
  d.setMemoryOverrideMb(512);
  EXPECT_EQ(d.systemMemoryMb(), 512);
  d.setMemoryOverrideMb(0);
  EXPECT_NE(d.systemMemoryMb(), 512);
}

TEST(DeviceFacts, ScreenFrameRateReachabilityAndQuit) {
  cb::Engine engine;
  cb::HeadlessPlatform platform(1.0 / 60, {1920, 1080});
  Device& d = Device::get();
  d.attachPlatform(&platform);
  EXPECT_EQ(d.screenSize(), glm::ivec2(1920, 1080));
  d.setTargetFrameRate(30);
  EXPECT_EQ(platform.targetFrameRate(), 30);
  EXPECT_EQ(d.targetFrameRate(), 30);

  d.setReachabilityOverride(cb::NetworkReachability::NotReachable);
  EXPECT_EQ(d.reachability(), cb::NetworkReachability::NotReachable);
  // An empty optional lifts the override, as zero does for memory.
  d.setReachabilityOverride(std::nullopt);
  (void)d.reachability();  // whatever this machine has; it must answer at once
  EXPECT_EQ(cb::classifyInterface("wwan0"),
            cb::NetworkReachability::ReachableViaCarrierDataNetwork);
  EXPECT_EQ(cb::classifyInterface("rmnet_data0"),
            cb::NetworkReachability::ReachableViaCarrierDataNetwork);
  EXPECT_EQ(cb::classifyInterface("wlan0"), cb::NetworkReachability::ReachableViaLocalAreaNetwork);
  EXPECT_EQ(cb::classifyInterface("eth0"), cb::NetworkReachability::ReachableViaLocalAreaNetwork);

  // The request shows on the engine as well, although the test never hands that engine to the
  // device.
  d.quit();
  EXPECT_TRUE(d.quitRequested());
  EXPECT_TRUE(engine.quitRequested());
  // The platform is a local of this test and the device outlives it, so it must be detached before
  // it goes.
  d.attachPlatform(nullptr);
}

}  // namespace
