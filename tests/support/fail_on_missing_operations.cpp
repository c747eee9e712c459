// Linked into the end-to-end tests: a call by name that finds no operation on its target (a
// delayed call, a button, an animation event wired to a name the class does not have) logs "no
// operation '...' on ..." and does nothing; in an end-to-end test it fails the test that made it.

#include <gtest/gtest.h>

#include <string_view>

#include "engine/core/log.hpp"

namespace {

class FailOnMissingOperations : public ::testing::Environment {
 public:
  void SetUp() override {
    sink_ = cb::Log::get().addSink([](const cb::LogLine& line) {
      if (line.level == cb::LogLevel::Warning &&
          std::string_view(line.text).starts_with("no operation '"))
        ADD_FAILURE() << "a call by name found nothing to call: " << line.text;
    });
  }
  void TearDown() override { cb::Log::get().removeSink(sink_); }

 private:
  int sink_ = 0;
};

[[maybe_unused]] ::testing::Environment* const registered =
    ::testing::AddGlobalTestEnvironment(new FailOnMissingOperations);

}  // namespace
