#pragma once
// Static state of the game reachable by name through the field visitor ("@GameManager" in the
// driver). The game registers each piece once at start-up.

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/fields.hpp"

namespace cb {

class Statics {
 public:
  static Statics& get();
  void add(std::string name, std::function<void(Fields&)> describe);
  // Visits the named state; false when nothing has that name.
  bool visit(std::string_view name, Fields& f) const;
  std::vector<std::string> names() const;

 private:
  std::map<std::string, std::function<void(Fields&)>, std::less<>> entries_;
};

}  // namespace cb
