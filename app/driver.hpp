#pragma once
// The automation driver: one JSON request per line in, one JSON line out per request.
// Protocol: docs/automation.md. It never dies on bad input: every failure is {"ok":false,...}.

#include <functional>
#include <iosfwd>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/core/engine.hpp"

namespace cb {
class SettingsStore;
}

namespace app {

// What a target string names: an object, a behaviour on it, or static game state.
struct Target {
  cb::SceneObject* object = nullptr;
  cb::Behaviour* behaviour = nullptr;
  std::string staticName;
  std::string error;
};

class Driver {
 public:
  // A command gets the request and fills the reply; throwing DriverError answers ok:false.
  using Command = std::function<void(const nlohmann::json& request, nlohmann::json& reply)>;

  Driver(cb::Engine& engine, double frameTime, cb::SettingsStore* store);

  // Handles one request line and returns the reply line (without a newline).
  std::string handle(const std::string& line);
  // Reads requests until end of input or `quit`.
  void run(std::istream& in, std::ostream& out);
  bool quitRequested() const { return quit_; }

  void addCommand(std::string name, Command command);
  // Resolves "/Root/Child", "#Type", "#Type[i]" and "@Name"; `component` narrows to a behaviour.
  Target resolve(const std::string& target, const std::string& component = "") const;
  // Runs one frame as the app's loop does (hook for the backends: present, pump events).
  std::function<void()> frameHook;

 private:
  void registerBuiltins();
  void runFrames(long n);

  cb::Engine& engine_;
  double frameTime_;
  cb::SettingsStore* store_;
  std::map<std::string, Command> commands_;
  bool quit_ = false;
};

struct DriverError {
  std::string message;
};

}  // namespace app
