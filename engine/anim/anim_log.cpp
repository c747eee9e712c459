/*
 * Logs a warning once per key for the whole process; the mutex is released before logging.
 */
#include "engine/anim/anim_log.hpp"

#include <mutex>
#include <set>

#include "engine/core/log.hpp"

namespace cb {

void animWarnOnce(const std::string& key, const std::string& text) {
  static std::mutex mutex;
  static std::set<std::string> seen;
  {
    std::lock_guard lock(mutex);
    if (!seen.insert(key).second) return;
  }
  logWarning(text);
}

}  // namespace cb
