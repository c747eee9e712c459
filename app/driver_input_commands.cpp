#include "app/driver_input_commands.hpp"

#include <nlohmann/json.hpp>

#include "app/driver.hpp"
#include "app/driver_limits.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/ui_system.hpp"

namespace app {

using nlohmann::json;

void addInputCommands(Driver& driver, cb::ui::UiSystem& ui) {
  // A tap at the centre of a UI element, as a finger would; refused when it would not reach it.
  driver.addCommand("tap", [&driver, &ui](const json& req, json& reply) {
    if (!req.contains("target") || !req["target"].is_string())
      throw DriverError{"missing \"target\""};
    Target t = driver.resolve(req["target"].get<std::string>());
    if (!t.error.empty()) throw DriverError{t.error};
    if (!t.object) throw DriverError{"a tap needs an object"};
    ui.layout();
    if (auto why = ui.tapRefusal(*t.object))
      throw DriverError{"cannot tap " + t.object->path() + ": " + *why};
    glm::vec2 at = ui.screenCentre(*t.object);
    ui.tap(*t.object);
    reply["at"] = json::array({at.x, at.y});
  });
  // A raw touch in window pixels; it takes effect at the next frame, as real touches do.
  driver.addCommand("touch", [](const json& req, json& reply) {
    if (!req.contains("x") || !req.contains("y"))
      throw DriverError{"\"x\" and \"y\" must be numbers"};
    glm::vec2 at{floatIn(req["x"], "x"), floatIn(req["y"], "y")};
    std::string phase = req.value("phase", std::string("began"));
    cb::TouchPhase p;
    if (phase == "began") p = cb::TouchPhase::Began;
    else if (phase == "moved") p = cb::TouchPhase::Moved;
    else if (phase == "ended") p = cb::TouchPhase::Ended;
    else if (phase == "canceled") p = cb::TouchPhase::Canceled;
    else throw DriverError{"\"phase\" must be began, moved, ended or canceled"};
    int id = req.contains("finger") ? intIn(req["finger"], "finger") : 0;
    cb::Input::get().setTouch(id, at, p);
    reply["phase"] = phase;
  });
  // A key by its SDL name ("Up", "Space", "F11") or "back"; takes effect at the next frame.
  driver.addCommand("key", [](const json& req, json& reply) {
    if (!req.contains("name") || !req["name"].is_string() || req["name"].get<std::string>().empty())
      throw DriverError{"missing \"name\""};
    std::string action = req.value("action", std::string("down"));
    if (action != "down" && action != "up") throw DriverError{"\"action\" must be down or up"};
    std::string name = req["name"].get<std::string>();
    cb::Input::get().setKey(name == "back" ? "Escape" : name, action == "down");
    reply["key"] = name;
  });
}

}  // namespace app
