/*
 * Checks how app::parseOptions turns command-line words into options. A result carries both the
 * options and an error text; the text is empty when the line was accepted and otherwise says what
 * was wrong, so nothing here depends on exceptions or on the process ending.
 */
#include <gtest/gtest.h>

#include "app/options.hpp"

namespace {

TEST(Options, FlagsParse) {
  auto r = app::parseOptions({"--headless", "--scene", "GamePlay", "--frames", "30", "--seed", "7",
                              "--data-dir", "/tmp/x", "--memory-mb", "2048", "--drive",
                              "--autoplay", "--level", "9", "--verbose"});
  // Stops here on a refused line, since the fields below would then say little.
  ASSERT_EQ(r.error, "");
  EXPECT_TRUE(r.options.headless);
  EXPECT_TRUE(r.options.drive);
  EXPECT_EQ(r.options.scene, "GamePlay");
  EXPECT_EQ(r.options.frames, 30);
  EXPECT_EQ(r.options.seed, 7u);
  EXPECT_EQ(r.options.dataDir, "/tmp/x");
  EXPECT_EQ(r.options.memoryMb, 2048);
  EXPECT_TRUE(r.options.autoplay);
  EXPECT_EQ(r.options.level, 9);
  EXPECT_TRUE(r.options.verbose);
  EXPECT_FALSE(app::parseOptions({}).options.verbose);
}

TEST(Options, BadCommandLinesSayWhy) {
  struct Case {
    std::vector<std::string> args;
    std::string fragment;
  };
  // A word beginning with two dashes is not taken as a value, so "--scene --headless" lacks one,
  // while "-3" and "-1" are read as values and fail on range. "32x32" has the right form but falls
  // below 64.
  for (const Case& c :
       {Case{{"--frames"}, "--frames needs a value"}, Case{{"--frames", "ten"}, "whole number"},
        Case{{"--frames", "-3"}, "whole number >= 0"}, Case{{"--seed", "1.5"}, "--seed"},
        Case{{"--memory-mb", "0"}, "> 0"}, Case{{"--bogus"}, "unknown option '--bogus'"},
        Case{{"--scene", "--headless"}, "--scene needs a value"}, Case{{"--level", "10"}, "0 to 9"},
        Case{{"--level", "-1"}, "0 to 9"},
        Case{{"--data-dir", ""}, "--data-dir needs a directory"},
        Case{{"--size", "1024"}, "WIDTHxHEIGHT"}, Case{{"--size", "1024x"}, "WIDTHxHEIGHT"},
        Case{{"--size", "32x32"}, "64 to 8192"}, Case{{"--size", "x768"}, "WIDTHxHEIGHT"}}) {
    auto r = app::parseOptions(c.args);
    // An accepted line has an empty error, which contains no fragment, so it fails here.
    EXPECT_NE(r.error.find(c.fragment), std::string::npos) << r.error;
  }
}

TEST(Options, SizeSetsTheFrameAndDefaultsToTheLandscapePhone) {
  auto r = app::parseOptions({"--size", "960x720"});
  EXPECT_EQ(r.error, "");
  EXPECT_EQ(r.options.width, 960);
  EXPECT_EQ(r.options.height, 720);
  EXPECT_EQ(app::parseOptions({}).options.width, 1280);
}

TEST(Options, PromoUrlTakesHttpsOrLoopbackHttpOnly) {
  for (const char* ok :
       {"https://promo.example.org/citybus/", "http://127.0.0.1:8000/", "http://localhost:9/"})
    EXPECT_EQ(app::parseOptions({"--promo-url", ok}).options.promoUrl, ok);
  // Plain http fails off the loopback host, and the loopback host does not help another scheme
  // such as ftp. A bare word has no scheme at all.
  for (const char* bad :
       {"http://promo.example.org/", "file:///tmp/feed/", "ftp://127.0.0.1/", "promo"}) {
    auto r = app::parseOptions({"--promo-url", bad});
    EXPECT_NE(r.error.find("--promo-url needs an https address"), std::string::npos) << bad;
  }
}

}  // namespace
