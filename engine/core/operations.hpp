#pragma once
// Named operations of a behaviour class: what delayed calls, persistent listeners (button clicks)
// and the driver's `call` invoke by name. A class lists them once in operations(Operations&); the
// table is built from the first instance of each class and shared.

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/op_arg.hpp"

namespace cb {

class Behaviour;
class Routine;

enum class OpArgKind { None, Int, Bool, Float, String };

struct Operation {
  OpArgKind kind = OpArgKind::None;
  std::function<void(Behaviour&, const OpArg&)> call;
};

class Operations {
 public:
  // Member functions taking nothing or one int, bool, float or string; a function returning a
  // Routine is started as a timed routine of the behaviour.
  template <class T, class R>
  void add(std::string name, R (T::*fn)()) {
    put(std::move(name), OpArgKind::None, [fn](Behaviour& b, const OpArg&) { run<T>(b, fn); });
  }
  template <class T, class R, class A>
  void add(std::string name, R (T::*fn)(A)) {
    using Arg = std::remove_cvref_t<A>;
    constexpr OpArgKind kind = std::is_same_v<Arg, int>           ? OpArgKind::Int
                               : std::is_same_v<Arg, bool>        ? OpArgKind::Bool
                               : std::is_same_v<Arg, float>       ? OpArgKind::Float
                               : std::is_same_v<Arg, std::string> ? OpArgKind::String
                                                                  : OpArgKind::None;
    static_assert(kind != OpArgKind::None,
                  "operations take no argument or one int/bool/float/string");
    put(std::move(name), kind, [fn](Behaviour& b, const OpArg& arg) {
      Arg value{};
      if (auto* p = std::get_if<Arg>(&arg)) value = *p;
      else value = convert<Arg>(arg);
      run<T>(b, fn, value);
    });
  }

  const Operation* find(std::string_view name) const;
  const std::map<std::string, Operation, std::less<>>& all() const { return ops_; }

 private:
  template <class T, class F, class... Args>
  static void run(Behaviour& b, F fn, Args&&... args);

  template <class Arg>
  static Arg convert(const OpArg& arg) {
    if constexpr (std::is_same_v<Arg, std::string>) {
      return describeOpArg(arg);
    } else {
      if (auto* i = std::get_if<int>(&arg)) return static_cast<Arg>(*i);
      if (auto* b = std::get_if<bool>(&arg)) return static_cast<Arg>(*b);
      if (auto* f = std::get_if<float>(&arg)) return static_cast<Arg>(*f);
      return Arg{};
    }
  }

  void put(std::string name, OpArgKind kind, std::function<void(Behaviour&, const OpArg&)> call) {
    ops_[std::move(name)] = Operation{kind, std::move(call)};
  }

  std::map<std::string, Operation, std::less<>> ops_;
};

// Calls a named operation on a behaviour; false (and one log line) when it has none by that name.
bool callOperation(Behaviour& target, std::string_view name, const OpArg& arg = {});

}  // namespace cb
