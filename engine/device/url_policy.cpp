/*
 * Decides whether an address may be opened and in what form. resolveOpenableUrl runs the cheap
 * checks on length and characters first, then branches on the scheme: an https address comes back
 * unchanged, a market one is rebuilt as a web address and checked again. Every refusal goes
 * through one helper, so the reason and the empty result are always produced together.
 */
#include "engine/device/url_policy.hpp"

#include <algorithm>
#include <cctype>

namespace cb {

namespace {

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
  // Only `s` is lower-cased, so `prefix` must already be in lower case to match.
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

// Characters that have no business in an address handed to another program.
std::optional<std::string> characterProblem(std::string_view s) {
  for (char ch : s) {
    auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7f) return "a control character";
    if (c == ' ') return "whitespace";
    if (c > 0x7f) return "a character outside printable ASCII (percent-encode it)";
    if (c == '"' || c == '\'' || c == '`') return "a quote or backtick";
    if (c == '\\' || c == '<' || c == '>') return "a backslash or angle bracket";
  }
  if (s.find("$(") != std::string_view::npos) return "\"$(\"";
  return std::nullopt;
}

std::optional<std::string> refuse(std::string* why, std::string text) {
  // `why` may be null when the caller doesn't want the reason.
  if (why) *why = std::move(text);
  return std::nullopt;
}

}  // namespace

bool isAppId(std::string_view id) {
  return !id.empty() && id.size() <= 255 && std::all_of(id.begin(), id.end(), [](char ch) {
    auto c = static_cast<unsigned char>(ch);
    return std::isalnum(c) || c == '.' || c == '_';
  });
}

std::optional<std::string> resolveOpenableUrl(std::string_view address,
                                              std::string_view marketWebBase, std::string* why) {
  if (address.empty()) return refuse(why, "empty address");
  if (address.size() > kMaxUrlLength)
    return refuse(why, "longer than " + std::to_string(kMaxUrlLength) + " characters");
  if (auto bad = characterProblem(address)) return refuse(why, "contains " + *bad);

  if (startsWithNoCase(address, "https://")) {
    std::string_view rest = address.substr(address.find("//") + 2);
    std::size_t hostEnd = rest.find_first_of("/?#");
    std::string_view host = rest.substr(0, hostEnd);
    if (host.empty()) return refuse(why, "no host");
    return std::string(address);
  }
  if (startsWithNoCase(address, "market://")) {
    constexpr std::string_view kDetails = "market://details?id=";
    if (!startsWithNoCase(address, kDetails))
      return refuse(why, "only market://details?id= is known");
    std::string_view id = address.substr(kDetails.size());
    // "com.a.b&referrer=x" leaves "com.a.b"; with no '&' the npos count keeps the whole string.
    id = id.substr(0, id.find('&'));  // other parameters (a referrer) mean nothing on the web page
    if (!isAppId(id)) return refuse(why, "the app id is not letters, digits, '.' and '_'");
    std::string web = std::string(marketWebBase) + std::string(id);
    // The base is a setting; what it makes must pass the same rules.
    if (!startsWithNoCase(web, "https://")) return refuse(why, "the market web base is not https");
    if (auto bad = characterProblem(web))
      return refuse(why, "the market web base contains " + *bad);
    return web;
  }
  return refuse(why, "the scheme is not https or market");
}

}  // namespace cb
