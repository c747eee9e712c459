#pragma once
// A misconfigured animator, clip or controller is reported once, not every frame.

#include <string>

namespace cb {

// Writes `text` as a warning the first time `key` is seen.
void animWarnOnce(const std::string& key, const std::string& text);

}  // namespace cb
