/*
 * Turns an operation's argument into text by visiting the variant: no argument gives an empty
 * string, and the float 1.5 gives "1.500000".
 */
#include "engine/core/op_arg.hpp"

namespace cb {

std::string describeOpArg(const OpArg& arg) {
  struct V {
    std::string operator()(std::monostate) const { return ""; }
    std::string operator()(int i) const { return std::to_string(i); }
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(float f) const { return std::to_string(f); }
    std::string operator()(const std::string& s) const { return s; }
  };
  return std::visit(V{}, arg);
}

}  // namespace cb
