#include <gtest/gtest.h>

#include "engine/core/log.hpp"

namespace {

// Debug lines stay out of the terminal at the default echo level but reach the buffer the driver
// reads and every sink; asked for, they are echoed too.
TEST(Log, EchoLevelHidesDebugLinesFromStderrOnly) {
  cb::Log& log = cb::Log::get();
  const cb::LogLevel before = log.echoLevel();
  log.setEcho(true);
  log.takeLines();
  for (cb::LogLevel echo : {cb::LogLevel::Info, cb::LogLevel::Debug}) {
    log.setEchoLevel(echo);
    cb::LogCapture capture;
    testing::internal::CaptureStderr();
    cb::logDebug("a debug line");
    cb::logWarning("a warning");
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed.find("a debug line") != std::string::npos, echo == cb::LogLevel::Debug)
        << printed;
    EXPECT_NE(printed.find("[warning] a warning"), std::string::npos) << printed;
    EXPECT_TRUE(capture.contains("a debug line"));
    const auto kept = log.takeLines();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].level, cb::LogLevel::Debug);
  }
  log.setEchoLevel(before);
}

}  // namespace
