/*
 * Looks up behaviour operations by name and calls them. callOperation asks the target's type for
 * its table, which is filled on first use, finds the entry and runs it with the argument.
 * Persistent listeners take the same path: an event stores a target reference, a name and an
 * argument or a flag, and callPersistent resolves them at call time. Type names are demangled once
 * and cached under a mutex.
 */
#include "engine/core/operations.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <set>

#include "engine/core/behaviour.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"

namespace cb {

const Operation* Operations::find(std::string_view name) const {
  auto it = ops_.find(name);
  return it == ops_.end() ? nullptr : &it->second;
}

// The first instance to get here fills the table for the whole type, so what it registers must not
// depend on that instance's state.
const Operations& BehaviourType::operations(Behaviour& sample) const {
  if (!ops_) {
    ops_ = std::make_unique<Operations>();
    sample.operations(*ops_);
  }
  return *ops_;
}

bool callOperation(Behaviour& target, std::string_view name, const OpArg& arg) {
  const Operation* op = nullptr;
  if (const BehaviourType* type = target.type()) op = type->operations(target).find(name);
  if (!op) {
    // Once per class and name: a misconfigured scene should not flood the log every frame.
    static std::set<std::string> reported;
    std::string key = std::string(target.typeName()) + "." + std::string(name);
    if (reported.insert(key).second)
      logWarning("no operation '" + std::string(name) + "' on " + std::string(target.typeName()));
    return false;
  }
  op->call(target, arg);
  return true;
}

void EventBase::addPersistent(Behaviour* target, std::string op, OpArg arg) {
  persistent.push_back({Ref<Behaviour>(target), std::move(op), std::move(arg), false});
}

void EventBase::addPersistentDynamic(Behaviour* target, std::string op) {
  persistent.push_back({Ref<Behaviour>(target), std::move(op), {}, true});
}

void callPersistent(const PersistentCall& call, const OpArg& eventArg) {
  Behaviour* target = call.target.get();
  if (!target) return;  // a listener whose target is gone does nothing
  callOperation(*target, call.op, call.dynamicArg ? eventArg : call.arg);
}

// The returned view points into the static map, whose nodes stay put as it grows, so it remains
// valid after the lock is released.
std::string_view demangledTypeName(const std::type_info& info) {
  static std::mutex mutex;
  static std::map<std::string, std::string> names;
  std::lock_guard lock(mutex);
  auto it = names.find(info.name());
  if (it != names.end()) return it->second;
  int status = 0;
  char* raw = abi::__cxa_demangle(info.name(), nullptr, nullptr, &status);
  std::string full = (status == 0 && raw) ? raw : info.name();
  std::free(raw);
  // The game names types without namespaces ("#GamePlayController"): keep the last component.
  auto templ = full.find('<');
  // Searching back from the first '<' leaves template arguments alone: cb::Foo<ns::Bar> becomes
  // Foo<ns::Bar>.
  auto colon = full.rfind("::", templ);
  std::string shortName = colon == std::string::npos ? full : full.substr(colon + 2);
  return names.emplace(info.name(), shortName).first->second;
}

bool Fields::isSceneObject(Handled* h) { return dynamic_cast<SceneObject*>(h) != nullptr; }

}  // namespace cb
