#pragma once
// What the driver accepts from a request line before any command sees it, and how its replies
// are written: bounded size and nesting, checked numbers, replies that are always valid UTF-8.

#include <cstddef>
#include <iosfwd>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace app {

inline constexpr std::size_t kMaxRequestBytes = std::size_t{1} << 20;
inline constexpr int kMaxRequestDepth = 64;

// One line of input, at most kMaxRequestBytes of it kept; the rest of a longer line is read and
// dropped, and `tooLong` set. False at the end of input.
bool readRequestLine(std::istream& in, std::string& line, bool& tooLong);

// Why a line is refused before it is parsed ("" when it may be): arrays and objects nested
// deeper than kMaxRequestDepth, so that nothing recursive runs out of stack on it.
std::string shapeError(std::string_view line);

// The reply as one line; bytes that are not UTF-8 (in an echoed error text, a stored string, a
// path in the log) become U+FFFD instead of making the reply unwritable.
std::string replyText(const nlohmann::json& reply);

// A number of a request, checked to lie in [lo, hi] before it becomes an int or a float; throws
// DriverError naming `what` otherwise.
double numberIn(const nlohmann::json& value, std::string_view what, double lo, double hi);
int intIn(const nlohmann::json& value, std::string_view what);
float floatIn(const nlohmann::json& value, std::string_view what);

// Every number inside `value` (arrays, objects) lies within int range, so that whatever field
// the value lands in, converting it is defined.
void checkNumbersFitInt(const nlohmann::json& value, std::string_view what);

}  // namespace app
