#pragma once
// Reading and writing described fields as JSON, for the driver and the inspector.
// References read as {"path": "/Root/Child"} (plus "type" for a behaviour) or null; events as
// their persistent listeners. Field paths name nested fields with dots and list elements with
// brackets: "passengers[2].seat".

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/core/fields.hpp"

namespace cb {

// Resolves a reference written as text ("/Root/Child", "#Type", "#Type[i]") to a handle.
using RefResolver = std::function<Handled*(std::string_view)>;

// All fields of a describe() as one JSON object.
nlohmann::json readFields(const std::function<void(Fields&)>& describe);

// One field by path; false when there is no such field.
bool readField(const std::function<void(Fields&)>& describe, std::string_view path,
               nlohmann::json& out);

// Sets one field by path. Returns an empty string on success, else the reason ("no field 'x'",
// "expected a number", "no object '/A'", "'/A' is not a Door").
std::string writeField(const std::function<void(Fields&)>& describe, std::string_view path,
                       const nlohmann::json& value, const RefResolver& resolve);

nlohmann::json refToJson(HandleId id);

}  // namespace cb
