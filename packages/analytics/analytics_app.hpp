#pragma once
// The analytics SDK's default application object: what one run of the app reports under.

#include <filesystem>
#include <string>

namespace cb {

class AnalyticsApp {
 public:
  AnalyticsApp(std::string sessionId, std::filesystem::path eventFile)
      : sessionId_(std::move(sessionId)), eventFile_(std::move(eventFile)) {}

  // Random, new for every run; every event line carries it.
  const std::string& sessionId() const { return sessionId_; }
  // Empty when analytics has no data directory.
  const std::filesystem::path& eventFile() const { return eventFile_; }

 private:
  std::string sessionId_;
  std::filesystem::path eventFile_;
};

}  // namespace cb
