#pragma once
// Placed in the first scene: asks the analytics SDK, once, to check and fix its dependencies.
// The answer arrives on the SDK's worker thread, so it touches no game state: it only keeps the
// SDK's application object or writes the error to the log. Events are logged either way.

#include <atomic>
#include <memory>

#include "engine/core/behaviour.hpp"
#include "packages/analytics/analytics_app.hpp"

namespace game {

class AnalyticsInit : public cb::Behaviour {
 public:
  // The SDK's default application object once the check has succeeded; nothing reads it after.
  // Shared with the check's continuation, which may finish after this behaviour is gone.
  std::shared_ptr<std::atomic<cb::AnalyticsApp*>> app =
      std::make_shared<std::atomic<cb::AnalyticsApp*>>(nullptr);

  void start() override;
};

}  // namespace game
