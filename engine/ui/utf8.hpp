#pragma once
// UTF-8 as the UI reads and edits it: text arrives from SDL and the driver as UTF-8, glyphs are
// looked up by code point, and limits and backspace count code points, not bytes.

#include <string>
#include <string_view>
#include <vector>

namespace cb::ui {

// Malformed bytes decode as U+FFFD, one per byte, so bad input never stops the text.
std::vector<char32_t> decodeUtf8(std::string_view text);
void appendUtf8(std::string& out, char32_t codepoint);
std::size_t utf8Length(std::string_view text);
// Drops the last code point (backspace).
void popUtf8(std::string& text);

}  // namespace cb::ui
