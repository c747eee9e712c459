/*
 * Bounds a request in three steps: length while reading, nesting before parsing, and numbers
 * before they are narrowed. The first two report through return values and the number checks throw
 * DriverError, which the driver turns into an error reply. The int and float checks both go
 * through numberIn, so their messages have one form.
 */
#include "app/driver_limits.hpp"

#include <cmath>
#include <istream>
#include <limits>

#include "app/driver.hpp"

namespace app {

using nlohmann::json;

bool readRequestLine(std::istream& in, std::string& line, bool& tooLong) {
  line.clear();
  tooLong = false;
  // Reading the buffer directly leaves the stream's state alone, so the end of input has to be
  // recorded by hand below.
  std::streambuf* buf = in.rdbuf();
  bool any = false;
  for (;;) {
    int c = buf->sbumpc();
    if (c == std::char_traits<char>::eof()) {
      in.setstate(std::ios::eofbit);
      // A last line without a newline still counts: "abc" at the end gives true once, then false.
      return any;
    }
    any = true;
    if (c == '\n') return true;
    if (line.size() < kMaxRequestBytes) line.push_back(static_cast<char>(c));
    else tooLong = true;
  }
}

std::string shapeError(std::string_view line) {
  int depth = 0;
  bool inString = false;
  bool escaped = false;
  for (char c : line) {
    // Brackets inside strings are text and do not nest: {"a":"[["} has depth 1. Tracking the
    // backslash keeps an escaped quote from ending the string early.
    if (inString) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') inString = true;
    else if (c == '[' || c == '{') {
      if (++depth > kMaxRequestDepth) {
        return "the request is nested deeper than " + std::to_string(kMaxRequestDepth) + " levels";
      }
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return {};
}

std::string replyText(const json& reply) {
  return reply.dump(-1, ' ', false, json::error_handler_t::replace);
}

namespace {
std::string bound(double d) {
  // Whole bounds print without a fraction, 10000000 and not 10000000.0. The size test comes before
  // the cast so that it fits a long long.
  if (std::trunc(d) == d && std::abs(d) < 1e18) return std::to_string(static_cast<long long>(d));
  return json(d).dump();
}
}  // namespace

double numberIn(const json& value, std::string_view what, double lo, double hi) {
  auto bad = [&] {
    return DriverError{"\"" + std::string(what) + "\" must be a number between " + bound(lo) +
                       " and " + bound(hi)};
  };
  if (!value.is_number()) throw bad();
  double d = value.get<double>();
  if (!std::isfinite(d) || d < lo || d > hi) throw bad();
  return d;
}

int intIn(const json& value, std::string_view what) {
  constexpr double lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
  return static_cast<int>(numberIn(value, what, lo, hi));
}

float floatIn(const json& value, std::string_view what) {
  constexpr double hi = std::numeric_limits<float>::max();
  return static_cast<float>(numberIn(value, what, -hi, hi));
}

void checkNumbersFitInt(const json& value, std::string_view what) {
  // Called for its exception alone; the converted value is dropped.
  if (value.is_number()) intIn(value, what);
  else if (value.is_structured())
    for (const json& item : value) checkNumbersFitInt(item, what);
}

}  // namespace app
