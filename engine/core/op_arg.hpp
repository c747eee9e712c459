#pragma once
// The argument of a named operation: none, or one int, bool, float or string, as a button handler
// or a driver `call` passes it.

#include <string>
#include <variant>

namespace cb {

using OpArg = std::variant<std::monostate, int, bool, float, std::string>;

std::string describeOpArg(const OpArg& arg);

}  // namespace cb
