#pragma once
// Where the cross-promotion feed and pictures come from: one base address, the studio's own
// promotion host unless the app's --promo-url or the stored setting "PromoUrl" says otherwise.
// Under it: links.txt (one store link per line), game1.png to game5.png (the icons) and
// panel.png (the full-screen promotion).

#include <string>
#include <string_view>

namespace game {

inline constexpr std::string_view kDefaultPromoBaseUrl = "https://promo.marrowfen.example/citybus/";
inline constexpr std::string_view kPromoUrlSetting = "PromoUrl";
inline constexpr int kPromotedGames = 5;

// The app's --promo-url (already checked by the web layer's rules); empty clears it.
void setPromoBaseUrl(std::string url);
// The flag, else the stored setting when it is an https address, else the default; ends in '/'.
std::string promoBaseUrl();
std::string promoAddress(std::string_view file);

}  // namespace game
