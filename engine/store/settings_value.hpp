#pragma once
// One setting as the store keeps it: a typed value under a case-sensitive key.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace cb {

// The order matches the alternatives of SettingValue.
enum class SettingType : std::uint8_t { Int, Float, String };

using SettingValue = std::variant<int, float, std::string>;

struct SettingEntry {
  std::string key;
  SettingValue value;
};

SettingType settingType(const SettingValue& value);

// "int", "float", "string": also the text of the type column in the file.
std::string_view settingTypeName(SettingType type);
std::optional<SettingType> settingTypeFromName(std::string_view name);

// Same type and same value; floats compare by their bits, so NaN equals itself and -0 is not 0.
bool sameSetting(const SettingValue& a, const SettingValue& b);

}  // namespace cb
