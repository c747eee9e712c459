#pragma once
// 64-bit FNV-1a, the content hash of navmesh inputs and the checksum of cache files.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace cb {

inline constexpr std::uint64_t kFnvOffset = 0xcbf29ce484222325ull;
inline constexpr std::uint64_t kFnvPrime = 0x100000001b3ull;

inline std::uint64_t fnv1a(const void* data, std::size_t size, std::uint64_t h = kFnvOffset) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) {
    h ^= p[i];
    h *= kFnvPrime;
  }
  return h;
}

template <class T>
requires std::is_arithmetic_v<T> std::uint64_t fnv1aValue(T v, std::uint64_t h) {
  return fnv1a(&v, sizeof v, h);
}

}  // namespace cb
