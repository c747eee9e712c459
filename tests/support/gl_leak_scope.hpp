#pragma once
// Test support: the GL driver (Mesa) keeps a few allocations for the life of the process and
// is unloaded before LeakSanitizer reports them, so they show as leaks from an unknown module
// that no suppression can name. Allocations made on the test's thread while this scope lives
// are left out of the leak report, so a drawing test holds one for as long as it has a window
// (the driver also allocates on the first draws, not only when the context is made); every
// test that draws nothing is checked as before. Without the sanitizer this is nothing.

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace testsupport {

class GlLeakScope {
 public:
#if defined(__SANITIZE_ADDRESS__)
  GlLeakScope() { __lsan_disable(); }
  ~GlLeakScope() { __lsan_enable(); }
#else
  GlLeakScope() = default;
#endif
  GlLeakScope(const GlLeakScope&) = delete;
  GlLeakScope& operator=(const GlLeakScope&) = delete;
};

}  // namespace testsupport
