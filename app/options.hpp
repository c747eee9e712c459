#pragma once
// The flags of `citybus`.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
  bool headless = false;
  bool drive = false;
  bool help = false;
  bool version = false;  // print the version line and stop
  bool fullscreen = false;
  bool offscreen = false;      // draw frames with no window on screen (SDL's offscreen driver)
  std::string scene;           // empty: the first scene of the build
  std::optional<long> frames;  // stop after this many frames
  std::uint64_t seed = 1;
  std::string dataDir;          // empty: the user's data directory
  std::optional<int> memoryMb;  // overrides the device's memory size
  std::string screenshot;       // write a PNG of the last frame here
  bool autoplay = false;        // the autopilot plays a rider trip to its end
  int level = 0;                // the trip level it plays, 0 to 9 (the menu shows 1 to 10)
  std::string promoUrl;         // base address of the cross-promotion feed; empty: the default
  bool verbose = false;         // echo the debug lines of the log to stderr too
  int width = 1280, height = 720;  // of the window or the offscreen frame
};

struct ParseResult {
  Options options;
  std::string error;  // non-empty: the command line was wrong
};

ParseResult parseOptions(const std::vector<std::string>& args);
std::string usage();
std::string versionLine();  // "citybus 0.1.0\n"

}  // namespace app
