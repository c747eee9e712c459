/*
 * Maps a setting's variant alternative to its type tag, the tag to its text name and back, and
 * compares two settings exactly.
 */
#include "engine/store/settings_value.hpp"

#include <bit>

namespace cb {

SettingType settingType(const SettingValue& value) {
  return static_cast<SettingType>(value.index());
}

std::string_view settingTypeName(SettingType type) {
  switch (type) {
    case SettingType::Int:
      return "int";
    case SettingType::Float:
      return "float";
    case SettingType::String:
      return "string";
  }
  return "?";
}

std::optional<SettingType> settingTypeFromName(std::string_view name) {
  for (auto type : {SettingType::Int, SettingType::Float, SettingType::String}) {
    if (settingTypeName(type) == name) return type;
  }
  // Matching is exact and case-sensitive, so "Int" and the fallback "?" both give nullopt.
  return std::nullopt;
}

bool sameSetting(const SettingValue& a, const SettingValue& b) {
  if (a.index() != b.index()) return false;
  if (const float* fa = std::get_if<float>(&a)) {
    // The index check above guarantees that b holds a float too, so std::get cannot throw.
    return std::bit_cast<std::uint32_t>(*fa) == std::bit_cast<std::uint32_t>(std::get<float>(b));
  }
  return a == b;
}

}  // namespace cb
