#pragma once
// Static state of the game reachable by name through the field visitor ("@GameManager" in the
// driver). Each piece is registered in the file of the type it belongs to, by a Statics::Entry
// at namespace scope there: it registers as the program starts, and since it sits in the same
// object file as the type's own code it is linked in whenever the type is.
//
//   const cb::Statics::Entry kStatics{"Pathway", [](cb::Fields& f) { f.field("This",
//   Pathway::This); }};

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/fields.hpp"

namespace cb {

class Statics {
 public:
  struct Entry {
    Entry(std::string name, std::function<void(Fields&)> describe) {
      get().add(std::move(name), std::move(describe));
    }
  };

  static Statics& get();
  // A second registration under a name replaces the first.
  void add(std::string name, std::function<void(Fields&)> describe);
  // Visits the named state; false when nothing has that name.
  bool visit(std::string_view name, Fields& f) const;
  bool has(std::string_view name) const { return entries_.find(name) != entries_.end(); }
  // In name order.
  std::vector<std::string> names() const;

 private:
  std::map<std::string, std::function<void(Fields&)>, std::less<>> entries_;
};

}  // namespace cb
