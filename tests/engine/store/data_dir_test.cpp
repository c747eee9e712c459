/*
 * Checks where the data directory and the settings file are placed, setting XDG_DATA_HOME and HOME
 * for each case and comparing the resulting path. The environment belongs to the whole process, so
 * a scoped guard restores it after each case.
 */
#include "engine/store/data_dir.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace cb {
namespace {

// Sets or clears an environment variable for the test and puts the old value back.
class EnvVar {
 public:
  EnvVar(const char* name, const char* value) : name_(name) {
    // Copied, because the setenv below may invalidate the pointer getenv returned.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~EnvVar() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  // Empty when the variable was unset, which is not the same as set to an empty string; the
  // destructor then unsets it again.
  std::optional<std::string> old_;
};

TEST(DataDir, FollowsXdgDataHomeThenHome) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* expected;
  };
  // An unset, empty or relative XDG_DATA_HOME falls back to .local/share under HOME.
  const Case cases[] = {
      {"/data/xdg", "/home/ruvi", "/data/xdg/com.marrowfen.ruvi.driving.game"},
      {nullptr, "/home/ruvi", "/home/ruvi/.local/share/com.marrowfen.ruvi.driving.game"},
      {"", "/home/ruvi", "/home/ruvi/.local/share/com.marrowfen.ruvi.driving.game"},
      {"relative/data", "/home/ruvi", "/home/ruvi/.local/share/com.marrowfen.ruvi.driving.game"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xdg != nullptr ? c.xdg : "(unset)");
    EnvVar xdg("XDG_DATA_HOME", c.xdg);
    EnvVar home("HOME", c.home);
    EXPECT_EQ(defaultDataDir(), std::filesystem::path(c.expected));
  }
}

TEST(DataDir, SettingsFileLivesInTheDataDir) {
  EXPECT_EQ(settingsFileIn("/tmp/elsewhere"), std::filesystem::path("/tmp/elsewhere/settings.db"));
}

}  // namespace
}  // namespace cb
