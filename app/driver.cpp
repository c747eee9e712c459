/*
 * Turns request lines into calls on the running engine and writes one reply for each line that is
 * not blank. A line passes from run to handle, which checks its shape, parses it and looks up its
 * "cmd" in the command table; the handler then fills the reply or throws, and handle turns the
 * exception into an error reply. Most built-in commands first pass their target through resolve,
 * then read or write fields through the same describe visitors. Game time moves only when a
 * command runs frames, so between requests the scene stands still.
 */
#include "app/driver.hpp"

#include <charconv>
#include <istream>
#include <limits>
#include <nlohmann/json.hpp>
#include <ostream>

#include "app/driver_limits.hpp"
#include "app/driver_store_set.hpp"
#include "engine/core/core.hpp"
#include "engine/core/json_fields.hpp"
#include "engine/core/statics.hpp"
#include "engine/store/settings_store.hpp"

namespace app {

using nlohmann::json;

namespace {

[[noreturn]] void fail(std::string message) { throw DriverError{std::move(message)}; }

// An absent key and an explicit null count as the same thing. An optional key may be left out,
// giving "", but a value of the wrong type still fails.
std::string str(const json& req, const char* key, bool required = true) {
  auto it = req.find(key);
  if (it == req.end() || it->is_null()) {
    if (required) fail(std::string("missing \"") + key + "\"");
    return "";
  }
  if (!it->is_string()) fail(std::string("\"") + key + "\" must be a string");
  return it->get<std::string>();
}

// A missing key is passed on as null, which numberIn refuses with the message that names the
// allowed range.
double number(const json& req, const char* key, double lo, double hi) {
  auto it = req.find(key);
  return numberIn(it == req.end() ? json() : *it, key, lo, hi);
}

json vec(const glm::vec3& v) { return json::array({v.x, v.y, v.z}); }

// Fields every object has, before those of its behaviours.
void describeObject(cb::SceneObject& o, cb::Fields& f, bool writing) {
  f.field("name", o.name);
  std::string tag = o.tag;  // given back whole, so the object's tag list sees it
  f.field("tag", tag);
  if (writing && tag != o.tag) o.tag = tag;
  f.field("layer", o.layer);
  bool active = o.activeSelf();
  f.field("active", active);
  // A local copy that is visited but not applied afterwards, so writing to it has no effect on the
  // object.
  bool inHierarchy = o.activeInHierarchy();
  f.field("activeInHierarchy", inHierarchy);
  // The values before the visit are kept so that the writes below can tell which field the request
  // touched. If it sets position to (1,0,0), p differs from p0 while lp still equals lp0, so only
  // setPosition runs; writing the old lp back as well would undo the move.
  const glm::vec3 p0 = o.position(), lp0 = o.localPosition(), e0 = o.eulerAngles(),
                  le0 = o.localEulerAngles(), s0 = o.localScale();
  glm::vec3 p = p0, lp = lp0, e = e0, le = le0, s = s0;
  f.field("position", p);
  f.field("localPosition", lp);
  f.field("eulerAngles", e);
  f.field("localEulerAngles", le);
  f.field("localScale", s);
  if (!writing) return;
  // Apply only what the request changed: one pose field changes the others.
  if (active != o.activeSelf()) o.setActive(active);
  if (p != p0) o.setPosition(p);
  if (lp != lp0) o.setLocalPosition(lp);
  if (e != e0) o.setEulerAngles(e);
  if (le != le0) o.setLocalEulerAngles(le);
  if (s != s0) o.setLocalScale(s);
}

cb::OpArg toOpArg(const json& v) {
  if (v.is_null()) return {};
  if (v.is_boolean()) return v.get<bool>();
  // Within int range either way: the operation may take an int.
  if (v.is_number_integer()) return intIn(v, "arg");
  // Whole numbers have returned above, so this takes fractions: 2.5 becomes a float, while 3e9 is
  // refused as outside int range.
  if (v.is_number()) {
    return static_cast<float>(
        numberIn(v, "arg", std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  }
  if (v.is_string()) return v.get<std::string>();
  fail("\"arg\" must be an int, bool, float or string");
}

}  // namespace

// The built-ins are registered first, so a later addCommand with the same name replaces one. The
// store may be null; the store commands then answer with an error.
Driver::Driver(cb::Engine& engine, double frameTime, cb::SettingsStore* store)
    : engine_(engine), frameTime_(frameTime), store_(store) {
  registerBuiltins();
}

void Driver::addCommand(std::string name, Command command) {
  commands_[std::move(name)] = std::move(command);
}

void Driver::run(std::istream& in, std::ostream& out) {
  std::string line;
  bool tooLong = false;
  // Both quit flags are tested before the read, so the reply to "quit" still goes out and no
  // further line is consumed.
  while (!quit_ && !engine_.quitRequested() && readRequestLine(in, line, tooLong)) {
    if (tooLong) {
      out << replyText({{"id", nullptr},
                        {"ok", false},
                        {"error", "the request is longer than " + std::to_string(kMaxRequestBytes) +
                                      " bytes"}})
          << '\n'
          << std::flush;
      continue;
    }
    // A blank line gets no reply at all, so a client that counts replies must not count it. The
    // '\r' covers lines ending in CRLF.
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    out << handle(line) << '\n' << std::flush;
  }
}

std::string Driver::handle(const std::string& line) {
  // The id stays null in replies to lines that never become a request object, since there is none
  // to echo.
  json reply = {{"id", nullptr}};
  json req;
  if (std::string error = shapeError(line); !error.empty()) {
    reply["ok"] = false;
    reply["error"] = error;
    return replyText(reply);
  }
  try {
    req = json::parse(line);
  } catch (const json::exception& e) {
    reply["ok"] = false;
    reply["error"] = std::string("malformed JSON: ") + e.what();
    return replyText(reply);
  }
  if (!req.is_object()) {
    reply["ok"] = false;
    reply["error"] = "a request is a JSON object";
    return replyText(reply);
  }
  // Copied before the command is looked up, so that errors from here on can also be matched to
  // their request.
  if (req.contains("id")) reply["id"] = req["id"];
  try {
    std::string cmd = str(req, "cmd");
    auto it = commands_.find(cmd);
    if (it == commands_.end()) fail("unknown command '" + cmd + "'");
    // Set before the handler runs, so a handler only adds its own fields. When it throws, the
    // catch blocks turn this to false, but fields it had already filled stay in the reply.
    reply["ok"] = true;
    it->second(req, reply);
  } catch (const DriverError& e) {
    reply["ok"] = false;
    reply["error"] = e.message;
  } catch (const json::exception& e) {
    reply["ok"] = false;
    reply["error"] = std::string("bad request: ") + e.what();
  } catch (const std::exception& e) {
    reply["ok"] = false;
    reply["error"] = std::string("failed: ") + e.what();
  }
  return replyText(reply);
}

// Reports failure in Target::error instead of throwing, which lets "find" answer that something
// does not exist without failing. Callers must check error before using the pointers, because a
// missing component leaves object set beside the error.
Target Driver::resolve(const std::string& text, const std::string& component) const {
  Target t;
  if (text.empty()) {
    t.error = "empty target";
    return t;
  }
  if (text[0] == '@') {
    t.staticName = text.substr(1);
    if (!cb::Statics::get().has(t.staticName)) {
      std::string known;
      for (const std::string& name : cb::Statics::get().names())
        known += (known.empty() ? "@" : ", @") + name;
      t.error = "no static state '" + t.staticName + "' (there are " + known + ")";
    }
    return t;
  }
  if (text[0] == '#') {
    std::string type = text.substr(1);
    int index = 0;
    if (auto open = type.find('['); open != std::string::npos) {
      auto close = type.find(']', open);
      std::string digits =
          type.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
      // The digits must be used up entirely: "#Bus[2]" gives index 2, while "[]", "[2x]" and
      // "[-1]" are refused. Without brackets the index stays 0, the first match.
      auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
      if (close == std::string::npos || ec != std::errc() || end != digits.data() + digits.size() ||
          index < 0) {
        t.error = "bad index in '" + text + "'";
        return t;
      }
      type = type.substr(0, open);
    }
    t.behaviour = engine_.findByTypeName(type, true, static_cast<std::size_t>(index));
    // The owner is filled in too, so a "#Type" target also works for commands that need an object,
    // and a component can then be looked up on that same object.
    if (t.behaviour) t.object = &t.behaviour->object();
    if (!t.behaviour)
      t.error = "no " + type + (index ? "[" + std::to_string(index) + "]" : "") + " in the scene";
  } else if (text[0] == '/') {
    t.object = engine_.findByPath(text);
    if (!t.object) t.error = "no object '" + text + "'";
  } else {
    t.error = "a target starts with '/', '#' or '@': '" + text + "'";
    return t;
  }
  if (t.object && !component.empty()) {
    t.behaviour = t.object->getByTypeName(component);
    if (!t.behaviour) t.error = "'" + t.object->path() + "' has no " + component;
  }
  return t;
}

void Driver::runFrames(long n) {
  // Quitting is checked before each frame, so fewer than n may run; the replies therefore give the
  // engine's own counters and not the number asked for.
  for (long i = 0; i < n && !engine_.quitRequested(); ++i) {
    // The hook replaces the engine step, so whoever sets it must run the frame itself.
    if (frameHook) frameHook();
    else engine_.runFrame(frameTime_);
  }
}

void Driver::registerBuiltins() {
  // Shared by get, set and call, which can rely on a target without error. Those commands capture
  // it by value because they outlive this function.
  auto target = [this](const json& req) {
    Target t = resolve(str(req, "target"), str(req, "component", false));
    if (!t.error.empty()) fail(t.error);
    return t;
  };
  // Lets "set" put a reference into a field by target text. The behaviour wins over its owner, and
  // both a failed lookup and static state give null.
  auto resolver = [this](std::string_view text) -> cb::Handled* {
    Target t = resolve(std::string(text));
    if (!t.error.empty()) return nullptr;
    if (t.behaviour) return t.behaviour;
    return t.object;
  };

  addCommand("load", [this](const json& req, json& reply) {
    std::string scene = str(req, "scene");
    // Checked first so that an unknown name leaves the current scene in place.
    if (!engine_.hasScene(scene)) fail("no scene '" + scene + "'");
    engine_.loadSceneNow(scene);
    reply["scene"] = scene;
  });
  addCommand("frames", [this](const json& req, json& reply) {
    double n = number(req, "n", 0, 10'000'000);
    // The fraction is cut off, so 2.9 runs two frames.
    runFrames(static_cast<long>(n));
    reply["frame"] = engine_.time().frameCount;
  });
  addCommand("advance", [this](const json& req, json& reply) {
    double s = number(req, "seconds", 0, 86400);
    // Part of a frame counts as a whole one: 0.5 s at 0.2 s a frame is 2.5, so three run. The
    // small subtraction absorbs rounding in the division, so that 6.0000000001 gives six frames
    // and not seven.
    runFrames(static_cast<long>(std::ceil(s / frameTime_ - 1e-9)));
    reply["realTime"] = engine_.time().unscaledTime;
  });
  addCommand("state", [this](const json&, json& reply) {
    const cb::Time& t = engine_.time();
    reply["scene"] = engine_.activeScene() ? engine_.activeScene()->name() : "";
    reply["timeScale"] = t.timeScale;
    reply["frame"] = t.frameCount;
    reply["time"] = t.time;
    reply["realTime"] = t.unscaledTime;
    reply["pendingLoad"] =
        engine_.pendingSceneLoad() ? json(*engine_.pendingSceneLoad()) : json(nullptr);
  });
  addCommand("objects", [this](const json& req, json& reply) {
    std::string type = str(req, "type", false);
    json list = json::array();
    engine_.forEachObject([&](cb::SceneObject& o) {
      // Objects waiting to be destroyed are still visited here, so they are left out by hand.
      if (o.destroyPending()) return;
      if (type.empty() || o.getByTypeName(type))
        list.push_back({{"path", o.path()}, {"activeInHierarchy", o.activeInHierarchy()}});
    });
    reply["objects"] = list;
  });
  addCommand("find", [this](const json& req, json& reply) {
    Target t = resolve(str(req, "target"));
    // An unknown target is an answer here, not an error: the reply is ok with exists false. Static
    // state also gives false, as it has no object.
    reply["exists"] = t.error.empty() && t.object != nullptr;
    if (!t.object) return;
    cb::SceneObject& o = *t.object;
    reply["active"] = o.activeSelf();
    reply["activeInHierarchy"] = o.activeInHierarchy();
    reply["tag"] = o.tag;
    reply["path"] = o.path();
    reply["position"] = vec(o.position());
    reply["eulerAngles"] = vec(o.eulerAngles());
    json types = json::array();
    for (auto& b : o.behaviours()) types.push_back(b->typeName());
    reply["behaviours"] = types;
  });
  addCommand("get", [target](const json& req, json& reply) {
    Target t = target(req);
    std::string field = str(req, "field");
    json value;
    bool found = false;
    if (!t.staticName.empty()) {
      found = cb::readField([&](cb::Fields& f) { cb::Statics::get().visit(t.staticName, f); },
                            field, value);
    } else if (t.behaviour) {
      found = cb::readField([&](cb::Fields& f) { t.behaviour->describe(f); }, field, value);
    } else {
      // The object's own fields come first, then its behaviours in order until one has the field.
      // A behaviour's field that shares a name with an object field, such as "name", is reached
      // only by naming the component.
      found =
          cb::readField([&](cb::Fields& f) { describeObject(*t.object, f, false); }, field, value);
      for (std::size_t i = 0; !found && i < t.object->behaviours().size(); ++i) {
        auto* b = t.object->behaviours()[i].get();
        found = cb::readField([&](cb::Fields& f) { b->describe(f); }, field, value);
      }
    }
    if (!found) fail("no field '" + field + "' on " + str(req, "target"));
    reply["value"] = value;
  });
  addCommand("set", [target, resolver](const json& req, json& reply) {
    Target t = target(req);
    std::string field = str(req, "field");
    if (!req.contains("value")) fail("missing \"value\"");
    const json& value = req["value"];
    // Done before any field is visited, so an out-of-range number deep inside an array changes
    // nothing.
    checkNumbersFitInt(value, "value");
    // Starts as the message for a field found nowhere. An attempt that finds the field overwrites
    // it with its own result, which is empty on success, so whatever is left at the end decides
    // the reply.
    std::string error = "no field '" + field + "' on " + str(req, "target");
    auto attempt = [&](const std::function<void(cb::Fields&)>& describe) {
      std::string e = cb::writeField(describe, field, value, resolver);
      // Only this prefix means the search should go on; any other text means the field exists but
      // refused the value. The wording that writeField returns is thus relied on here.
      if (e.rfind("no field", 0) == 0) return false;
      error = e;
      return true;
    };
    // The object visitor does offer this field but drops what is written to it, so without this
    // check the request would appear to succeed.
    if (field == "activeInHierarchy") fail("activeInHierarchy is read-only; set \"active\"");
    if (!t.staticName.empty()) {
      attempt([&](cb::Fields& f) { cb::Statics::get().visit(t.staticName, f); });
    } else if (t.behaviour) {
      attempt([&](cb::Fields& f) { t.behaviour->describe(f); });
    } else if (!attempt([&](cb::Fields& f) { describeObject(*t.object, f, true); })) {
      // Stops at the first behaviour that has the field, even when it refuses the value, so that
      // its reason is reported and no later behaviour is changed.
      for (auto& b : t.object->behaviours())
        if (attempt([&](cb::Fields& f) { b->describe(f); })) break;
    }
    if (!error.empty()) fail(error);
    reply["value"] = value;
  });
  addCommand("call", [target](const json& req, json& reply) {
    Target t = target(req);
    std::string op = str(req, "op");
    if (!t.staticName.empty()) fail("static state has no operations");
    cb::OpArg arg = req.contains("arg") ? toOpArg(req["arg"]) : cb::OpArg{};
    cb::Behaviour* b = t.behaviour;
    // With no behaviour named, the first one on the object that offers the operation is called.
    if (!b) {
      for (auto& candidate : t.object->behaviours())
        if (candidate->type() && candidate->type()->operations(*candidate).find(op)) {
          b = candidate.get();
          break;
        }
    }
    // Also covers a behaviour named in the request, which skipped the search above. A behaviour
    // without type information has no operations to look in.
    if (!b || !b->type() || !b->type()->operations(*b).find(op))
      fail("no operation '" + op + "' on " + str(req, "target"));
    cb::callOperation(*b, op, arg);
    reply["called"] = std::string(b->typeName()) + "." + op;
  });
  addCommand("store.get", [this](const json& req, json& reply) {
    if (!store_) fail("no settings store");
    std::string key = str(req, "key");
    std::string type = str(req, "type");
    // The value below is read whether or not the key is there, so this is what tells the two cases
    // apart.
    reply["exists"] = store_->hasKey(key);
    if (type == "int") reply["value"] = store_->getInt(key);
    else if (type == "float") reply["value"] = store_->getFloat(key);
    else if (type == "string") reply["value"] = store_->getString(key);
    else fail("\"type\" must be int, float or string");
  });
  addCommand("store.set", [this](const json& req, json& reply) {
    if (!store_) fail("no settings store");
    std::string key = str(req, "key");
    std::string type = str(req, "type");
    if (!req.contains("value")) fail("missing \"value\"");
    const json& v = req["value"];
    storeSet(*store_, key, type, v, reply);
  });
  addCommand("log", [](const json&, json& reply) {
    json lines = json::array();
    for (auto& l : cb::Log::get().takeLines())
      lines.push_back({{"level", cb::logLevelName(l.level)}, {"text", l.text}});
    reply["lines"] = lines;
  });
  // Only sets the flag; run notices it after this reply is written.
  addCommand("quit", [this](const json&, json&) { quit_ = true; });
}

}  // namespace app
