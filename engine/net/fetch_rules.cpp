/*
 * Decides whether an address may be fetched by splitting it with libcurl's URL parser and testing
 * the parts. fetchRefusal checks length and characters before parsing, then scheme, credentials
 * and host, and the first failed check gives the reason. isLoopbackHttpUrl shares the parser and
 * the host test but takes no rules.
 */
#include "engine/net/fetch_rules.hpp"

#include <curl/curl.h>

#include <memory>

namespace cb {

namespace {

struct ParsedUrl {
  std::string scheme, host, user, password;
  bool ok = false;
};

std::string part(CURLU* u, CURLUPart which) {
  char* out = nullptr;
  // A part the address lacks, such as the user, comes back as an error and yields an empty string.
  // curl allocates the text, so it is copied and released with curl_free.
  if (curl_url_get(u, which, &out, 0) != CURLUE_OK || !out) return {};
  std::string s(out);
  curl_free(out);
  return s;
}

ParsedUrl parse(std::string_view url) {
  ParsedUrl p;
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> u(curl_url(), curl_url_cleanup);
  if (!u) return p;
  std::string text(url);
  // Unknown schemes are parsed too, so that they can be named in the refusal.
  if (curl_url_set(u.get(), CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
    return p;
  p.scheme = part(u.get(), CURLUPART_SCHEME);
  p.host = part(u.get(), CURLUPART_HOST);
  p.user = part(u.get(), CURLUPART_USER);
  p.password = part(u.get(), CURLUPART_PASSWORD);
  p.ok = true;
  return p;
}

bool isLoopbackHost(const std::string& host) {
  return host == "127.0.0.1" || host == "[::1]" || host == "localhost";
}

}  // namespace

std::string fetchRefusal(std::string_view url, const FetchRules& rules) {
  if (url.empty()) return "no address";
  if (url.size() > kMaxFetchUrlLength) return "address too long";
  // Only 0x21 to 0x7E pass. That also rules out a zero byte, which would cut short the C string
  // that parse gives to curl.
  for (char c : url)
    if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7f)
      return "address has spaces or control characters";
  ParsedUrl p = parse(url);
  if (!p.ok) return "not an address";
  if (p.scheme != "https" && p.scheme != "http") return "scheme '" + p.scheme + "' is not fetched";
  if (!p.user.empty() || !p.password.empty()) return "credentials in the address";
  if (p.host.empty()) return "no host";
  if (p.scheme == "https") return {};
  {
    if (rules.allowLoopbackHttp && isLoopbackHost(p.host)) return {};
    return "plain http is allowed only to this machine's loopback address";
  }
}

bool isLoopbackHttpUrl(std::string_view url) {
  ParsedUrl p = parse(url);
  return p.ok && p.scheme == "http" && isLoopbackHost(p.host) && p.user.empty() &&
         p.password.empty();
}

}  // namespace cb
