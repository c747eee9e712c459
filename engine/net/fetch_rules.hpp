#pragma once
// Which addresses the web layer may fetch, checked before the first request and again for every
// redirect. https always; plain http only to this machine's loopback address, and only where the
// app allows it (a local test server given with --promo-url). Every other scheme (file:, ftp:,
// gopher:, data: ...) is refused, as are addresses with user names or passwords in them.

#include <string>
#include <string_view>

namespace cb {

inline constexpr std::size_t kMaxFetchUrlLength = 2048;

struct FetchRules {
  bool allowLoopbackHttp = false;
};

// Empty when the address may be fetched, else the reason it may not.
std::string fetchRefusal(std::string_view url, const FetchRules& rules);

// http://127.0.0.1..., http://[::1]... or http://localhost...
bool isLoopbackHttpUrl(std::string_view url);

}  // namespace cb
