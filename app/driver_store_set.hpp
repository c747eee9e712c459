#pragma once
// The driver's `store.set`: a value is stored only when its type can hold it exactly as sent,
// and the reply says whether it reached the disk.

#include <nlohmann/json.hpp>
#include <string>

namespace cb {
class SettingsStore;
}

namespace app {

// Throws DriverError for a value its type cannot hold; fills "value" (as stored) and "persisted".
void storeSet(cb::SettingsStore& store, const std::string& key, const std::string& type,
              const nlohmann::json& value, nlohmann::json& reply);

}  // namespace app
