#pragma once
// The seeded fuzz runs are short by default; CITYBUS_FUZZ_MS and CITYBUS_FUZZ_SEED ask for a
// longer or another run (under the asan preset, say).

#include <cstdlib>

namespace cb::test {

inline unsigned fuzzSetting(const char* name, unsigned fallback) {
  const char* v = std::getenv(name);
  return v && *v ? static_cast<unsigned>(std::strtoul(v, nullptr, 10)) : fallback;
}

}  // namespace cb::test
