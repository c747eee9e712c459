#include "app/driver_store_set.hpp"

#include <cmath>
#include <limits>

#include "app/driver.hpp"
#include "app/driver_limits.hpp"
#include "engine/store/settings_store.hpp"

namespace app {

using nlohmann::json;

void storeSet(cb::SettingsStore& store, const std::string& key, const std::string& type,
              const json& value, json& reply) {
  if (type == "int") {
    if (!value.is_number_integer())
      throw DriverError{"\"value\" does not fit type 'int': it takes a whole number"};
    // From the integer itself: a double would round numbers near the ends of the range.
    bool fits = value.is_number_unsigned()
                    ? value.get<std::uint64_t>() <= std::numeric_limits<int>::max()
                    : value.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                          value.get<std::int64_t>() <= std::numeric_limits<int>::max();
    if (!fits)
      throw DriverError{"\"value\" does not fit type 'int': it takes -2147483648 to 2147483647"};
    store.setInt(key, value.get<int>());
    reply["value"] = store.getInt(key);
  } else if (type == "float") {
    if (!value.is_number())
      throw DriverError{"\"value\" does not fit type 'float': it takes a number"};
    if (!(std::abs(value.get<double>()) <= std::numeric_limits<float>::max()))
      throw DriverError{"\"value\" does not fit type 'float': it takes -3.4e38 to 3.4e38"};
    store.setFloat(key, floatIn(value, "value"));
    reply["value"] = store.getFloat(key);
  } else if (type == "string") {
    if (!value.is_string())
      throw DriverError{"\"value\" does not fit type 'string': it takes a string"};
    store.setString(key, value.get<std::string>());
    reply["value"] = value;
  } else {
    throw DriverError{"\"type\" must be int, float or string"};
  }
  // Kept in memory only (a full disk, a read-only file, another game on the directory) is not
  // saved.
  reply["persisted"] = store.allSaved();
}

}  // namespace app
