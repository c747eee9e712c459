/*
 * Converts between UTF-8 bytes and code points and does the editing that depends on where a code
 * point ends. Decoding is strict: cut, overlong, surrogate and out-of-range sequences become
 * U+FFFD. Encoding replaces bad code points the same way, and length is counted by decoding, so
 * each malformed byte counts as one.
 */
#include "engine/ui/utf8.hpp"

namespace cb::ui {

namespace {
constexpr char32_t kReplacement = 0xFFFD;

bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }
}  // namespace

std::vector<char32_t> decodeUtf8(std::string_view text) {
  // Smallest code point each length may carry, indexed by the number of continuation bytes: C0 80
  // decodes to 0, below 0x80, and is refused.
  static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
  std::vector<char32_t> out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    auto c = static_cast<unsigned char>(text[i]);
    int extra = c < 0x80           ? 0
                : (c >> 5) == 0x6  ? 1
                : (c >> 4) == 0xE  ? 2
                : (c >> 3) == 0x1E ? 3
                                   : -1;
    bool ok = extra >= 0 && i + static_cast<std::size_t>(extra) < text.size();
    // The mask keeps the lead byte's payload bits: E2 82 AC starts as 2 and ends as 0x20AC.
    char32_t cp = ok ? (extra == 0 ? c : c & (0x3F >> extra)) : 0;
    for (int k = 1; ok && k <= extra; ++k) {
      auto next = static_cast<unsigned char>(text[i + k]);
      ok = continuation(next);
      cp = (cp << 6) | (next & 0x3F);
    }
    // Overlong forms and surrogates are as malformed as a cut sequence.
    if (ok && (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
    if (!ok) {
      out.push_back(kReplacement);
      // Only one byte is skipped, so E2 82 41 gives two U+FFFD and then 'A', not a swallowed
      // letter.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

void appendUtf8(std::string& out, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::size_t utf8Length(std::string_view text) { return decodeUtf8(text).size(); }

void popUtf8(std::string& text) {
  if (text.empty()) return;
  std::size_t i = text.size() - 1;
  // Step back over continuation bytes, but never more than one sequence's worth.
  int steps = 0;
  while (i > 0 && steps < 3 && continuation(static_cast<unsigned char>(text[i]))) {
    --i;
    ++steps;
  }
  text.erase(i);
}

}  // namespace cb::ui
