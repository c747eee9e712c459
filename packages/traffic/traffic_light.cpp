/*
 * Shows one of three lamps by switching scene objects on and off. awake() fills in whichever lamp
 * references are unset, then applies the remembered lamp; each show() call stores its lamp and
 * brings the objects into line with it. A lamp that was not found is skipped, and the others still
 * switch.
 */
#include "packages/traffic/traffic_light.hpp"

#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"

namespace cb {

namespace {

// Searches depth first in child order, so a match deep under the first child wins over a direct
// child further on. The root's own name is not tested.
SceneObject* findNamed(SceneObject& root, std::string_view name) {
  for (SceneObject* c : root.children()) {
    if (c->name == name) return c;
    if (SceneObject* deeper = findNamed(*c, name)) return deeper;
  }
  return nullptr;
}

}  // namespace

const char* lampName(Lamp lamp) {
  switch (lamp) {
    case Lamp::Red:
      return "Red";
    case Lamp::Yellow:
      return "Yellow";
    case Lamp::Green:
      return "Green";
  }
  return "?";
}

void TrafficLight::findLamps() {
  if (!red) red = findNamed(object(), "Red");
  if (!yellow) yellow = findNamed(object(), "Yellow");
  if (!green) green = findNamed(object(), "Green");
  if ((!red || !yellow || !green) && !warned_) {
    warned_ = true;
    logWarning("TrafficLight on " + object().path() + " lacks a Red, Yellow or Green lamp");
  }
}

void TrafficLight::awake() {
  findLamps();
  show(shown_);
}

SceneObject* TrafficLight::lampObject(Lamp lamp) const {
  switch (lamp) {
    case Lamp::Red:
      return red.get();
    case Lamp::Yellow:
      return yellow.get();
    case Lamp::Green:
      return green.get();
  }
  return nullptr;
}

void TrafficLight::show(Lamp lamp) {
  shown_ = lamp;
  for (Lamp l : {Lamp::Red, Lamp::Yellow, Lamp::Green})
    if (SceneObject* o = lampObject(l); o && o->activeSelf() != (l == lamp))
      o->setActive(l == lamp);
}

void TrafficLight::describe(Fields& f) {
  f.field("approach", approach);
  f.field("red", red);
  f.field("yellow", yellow);
  f.field("green", green);
}

}  // namespace cb
