#include "game/scenes/promo/promo_config.hpp"

#include "engine/net/fetch_rules.hpp"
#include "engine/store/settings_store.hpp"

namespace game {

namespace {
std::string& flagUrl() {
  static std::string url;
  return url;
}
std::string withSlash(std::string url) {
  if (!url.empty() && url.back() != '/') url += '/';
  return url;
}
}  // namespace

void setPromoBaseUrl(std::string url) { flagUrl() = withSlash(std::move(url)); }

std::string promoBaseUrl() {
  if (!flagUrl().empty()) return flagUrl();
  if (auto* store = cb::SettingsStore::current()) {
    // A stored address is https only: loopback http is for the flag of a test run.
    std::string stored = store->getString(kPromoUrlSetting);
    if (!stored.empty() && cb::fetchRefusal(stored, {}).empty()) return withSlash(stored);
  }
  return std::string(kDefaultPromoBaseUrl);
}

std::string promoAddress(std::string_view file) { return promoBaseUrl() + std::string(file); }

}  // namespace game
