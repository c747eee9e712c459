#pragma once
// Which addresses the game may hand to the system to open, and what they become on desktop.
// Allowed: https: and market: addresses of at most 2048 printable ASCII characters with no
// whitespace, quotes, backticks, backslashes, angle brackets or "$(". Plain http is refused: the
// page would travel open to anyone on the way. A store address
// market://details?id=APP becomes the store's web page for APP (the market web base + APP).

#include <optional>
#include <string>
#include <string_view>

namespace cb {

inline constexpr std::size_t kMaxUrlLength = 2048;

// The address to open, or nullopt with the reason in `why`.
std::optional<std::string> resolveOpenableUrl(std::string_view address,
                                              std::string_view marketWebBase,
                                              std::string* why = nullptr);

// An app id as stores spell them: letters, digits, '.' and '_'.
bool isAppId(std::string_view id);

}  // namespace cb
