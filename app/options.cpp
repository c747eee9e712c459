/*
 * Turns the command-line words into an Options value and holds the help and version texts. The
 * parser walks the words once from left to right, and an option that needs a value also consumes
 * the word after it. The first mistake ends the walk and leaves its message in the result's error,
 * while options read before it stay set, so a caller must check error before using them. Help and
 * version only set flags here; acting on them is left to the caller.
 */
#include "app/options.hpp"

#include <charconv>

#include "citybus_version.hpp"
#include "engine/net/fetch_rules.hpp"

namespace app {

namespace {
// True only when the whole text is one number that fits T. from_chars skips no leading spaces and
// takes no plus sign, and the end check refuses "12x". In that case out already holds 12, so a
// false result says nothing about out.
template <class T>
bool parseNumber(const std::string& text, T& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}
}  // namespace

std::string usage() {
  return "usage: citybus [options]\n"
         "  --headless          no window and no audio device; fixed 1/60 s frames\n"
         "  --scene NAME        start in scene NAME instead of the first scene\n"
         "  --frames N          stop after N frames\n"
         "  --seed N            seed of the random source (default 1)\n"
         "  --data-dir DIR      keep the settings store and caches in DIR\n"
         "  --memory-mb N       report N MB of device memory (low-end checks)\n"
         "  --screenshot FILE   write a PNG of the last frame to FILE (draws offscreen when "
         "headless)\n"
         "  --offscreen         draw every frame without showing a window (for the driver's "
         "screenshot)\n"
         "  --fullscreen        start in fullscreen (F11 toggles)\n"
         "  --size WxH          the window's (or the offscreen frame's) size (default 1280x720)\n"
         "  --autoplay          the autopilot plays a rider trip and prints one summary line\n"
         "  --level N           the trip level --autoplay plays, 0 to 9 as stored (the menu shows "
         "N + 1)\n"
         "  --promo-url URL     read the cross-promotion feed and pictures under URL (https, or\n"
         "                      http://127.0.0.1:PORT/ for a local server)\n"
         "  --verbose           print the debug lines of the log as well\n"
         "  --drive             read driver commands (JSON lines) on stdin; see "
         "docs/automation.md\n"
         "  --version           print the version and stop\n"
         "  --help              this text\n";
}

std::string versionLine() { return "citybus " + std::string(cb::kGameVersion) + "\n"; }

// Expects the words without the program's name, which would be refused as an unknown option. A
// repeated option keeps its last value: "--level 2 --level 5" gives level 5.
ParseResult parseOptions(const std::vector<std::string>& args) {
  ParseResult r;
  Options& o = r.options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Advances i past the value so the loop does not read it as an option. A next word starting
    // with "--" counts as a missing value, but "-5" passes and is left to the range checks, and so
    // does an empty word.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
        r.error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") o.headless = true;
    else if (a == "--drive") o.drive = true;
    else if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--version") o.version = true;
    else if (a == "--fullscreen") o.fullscreen = true;
    else if (a == "--offscreen") o.offscreen = true;
    else if (a == "--verbose") o.verbose = true;
    else if (a == "--scene") {
      if (!value(o.scene)) break;
    } else if (a == "--data-dir") {
      if (!value(o.dataDir)) break;
      // An empty path would quietly mean the user's own data directory.
      if (o.dataDir.empty()) {
        r.error = "--data-dir needs a directory, not an empty path";
        break;
      }
    } else if (a == "--screenshot") {
      if (!value(o.screenshot)) break;
    } else if (a == "--frames") {
      if (!value(v)) break;
      // Parsed into a local so that frames stays unset unless the number is good; 0 is accepted.
      long n = 0;
      if (!parseNumber(v, n) || n < 0) {
        r.error = "--frames needs a whole number >= 0, not '" + v + "'";
        break;
      }
      o.frames = n;
    } else if (a == "--seed") {
      if (!value(v)) break;
      // The seed is unsigned, so from_chars itself refuses a minus sign and no range test is
      // needed.
      if (!parseNumber(v, o.seed)) {
        r.error = "--seed needs a whole number >= 0, not '" + v + "'";
        break;
      }
    } else if (a == "--memory-mb") {
      if (!value(v)) break;
      int n = 0;
      if (!parseNumber(v, n) || n <= 0) {
        r.error = "--memory-mb needs a whole number > 0, not '" + v + "'";
        break;
      }
      o.memoryMb = n;
    } else if (a == "--size") {
      if (!value(v)) break;
      // Splits at the first 'x': "1280x720" gives 1280 and 720, while "1280x720x2" leaves "720x2"
      // for the height and fails.
      std::size_t x = v.find('x');
      int w = 0, h = 0;
      if (x == std::string::npos || !parseNumber(v.substr(0, x), w) ||
          !parseNumber(v.substr(x + 1), h) || w < 64 || h < 64 || w > 8192 || h > 8192) {
        r.error = "--size needs WIDTHxHEIGHT, each 64 to 8192, not '" + v + "'";
        break;
      }
      o.width = w;
      o.height = h;
    } else if (a == "--autoplay") {
      o.autoplay = true;
    } else if (a == "--level") {
      if (!value(v)) break;
      int n = 0;
      if (!parseNumber(v, n) || n < 0 || n > 9) {
        r.error = "--level needs a level from 0 to 9, not '" + v + "'";
        break;
      }
      o.level = n;
    } else if (a == "--promo-url") {
      // https anywhere; plain http only to this machine, for a local test server.
      if (!value(o.promoUrl)) break;
      // An empty reason means the address is accepted; otherwise the reason becomes part of the
      // message.
      if (std::string why = cb::fetchRefusal(o.promoUrl, {.allowLoopbackHttp = true});
          !why.empty()) {
        r.error = "--promo-url needs an https address or http://127.0.0.1:PORT/ (" + why + ")";
        break;
      }
    } else {
      // A bare word ends up here too, since there are no positional arguments.
      r.error = "unknown option '" + a + "'";
      break;
    }
  }
  return r;
}

}  // namespace app
