/*
 * Keeps a table from names to describing functions behind one function-local instance, built on
 * first use, so entries registering at program start find it whatever order source files
 * initialise in.
 */
#include "engine/core/statics.hpp"

namespace cb {

Statics& Statics::get() {
  static Statics instance;
  return instance;
}

void Statics::add(std::string name, std::function<void(Fields&)> describe) {
  entries_[std::move(name)] = std::move(describe);
}

bool Statics::visit(std::string_view name, Fields& f) const {
  auto it = entries_.find(name);
  if (it == entries_.end()) return false;
  it->second(f);
  return true;
}

std::vector<std::string> Statics::names() const {
  std::vector<std::string> out;
  for (auto& [n, fn] : entries_) out.push_back(n);
  return out;
}

}  // namespace cb
