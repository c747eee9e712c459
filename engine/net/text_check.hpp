#pragma once
// Whether downloaded bytes are well-formed UTF-8 (no overlong forms, no surrogates, nothing past
// U+10FFFF): a text that is not is treated as a failed download.

#include <string_view>

namespace cb {

bool isValidUtf8(std::string_view bytes);

}  // namespace cb
