#pragma once
// Where the game keeps its files: the XDG data directory of the app, unless `--data-dir` moves it.

#include <filesystem>
#include <string_view>

namespace cb {

inline constexpr std::string_view kAppDataFolder = "com.marrowfen.ruvi.driving.game";
inline constexpr std::string_view kSettingsFileName = "settings.db";

// $XDG_DATA_HOME/<app>/, or $HOME/.local/share/<app>/ when XDG_DATA_HOME is unset, empty or
// relative (the XDG rule), or the account's home from the password database when HOME is unset.
std::filesystem::path defaultDataDir();

// The settings file inside a data directory (the default one or the `--data-dir` given).
std::filesystem::path settingsFileIn(const std::filesystem::path& dataDir);

}  // namespace cb
