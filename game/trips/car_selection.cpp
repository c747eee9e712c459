/*
 * Runs the car screen: NextCar and PrevCar move the static ID, and showCar replaces the displayed
 * copy with one of the entry at that index. SelectButton and ExitButton leave for another scene,
 * while the ID, being static, outlives the screen. CarCaption reads the same ID on each update
 * instead of being told of changes, so its names must be in the order of vehicles.
 */
#include "game/trips/car_selection.hpp"

#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "game/services/analytics_events.hpp"

namespace game::trips {

// Returns null when there is no engine or no active scene to hold a new object, so callers have to
// check.
CarSelection* CarSelection::Instance() {
  if (auto* c = instance.get()) return c;
  cb::Engine* e = cb::Engine::current();
  if (!e || !e->activeScene()) return nullptr;
  auto* c = e->createObject("CarSelection").add<CarSelection>();
  instance = c;
  return c;
}

void CarSelection::start() {
  instance = this;
  analytics::logScreenClick(analytics::TripCarSelectionScreen);
  ID = 0;
  showCar();
}

void CarSelection::onDestroy() {
  // A newer screen may have taken the slot in its own start; clearing it only when it still holds
  // this one keeps the newer reference.
  if (instance.get() == this) instance.reset();
}

void CarSelection::NextCar() {
  const int n = static_cast<int>(vehicles.size());
  if (n == 0) return;  // nothing to choose from
  ID = (ID + 1) % n;
  cb::logDebug(std::to_string(ID));
  showCar();
}

void CarSelection::PrevCar() {
  const int n = static_cast<int>(vehicles.size());
  if (n == 0) return;
  // Stepping back from 0 goes to the last car: with 3 cars, to 2.
  ID = ID - 1 < 0 ? n - 1 : ID - 1;
  showCar();
}

void CarSelection::showCar() {
  // The old copy goes before the checks, so a bad index or an empty entry leaves the point bare
  // and fgfgfg null.
  if (auto* old = fgfgfg.get()) engine().destroy(*old);
  fgfgfg.reset();
  if (ID < 0 || ID >= static_cast<int>(vehicles.size())) return;
  cb::SceneObject* model = vehicles[ID].get();
  cb::SceneObject* at = point.get();
  if (!model || !at) return;
  // The copy stands on the point (a turntable turns it); the entries themselves stay hidden.
  cb::SceneObject& shown = engine().instantiate(*model, at->position(), at->rotation(), at);
  shown.setActive(true);
  fgfgfg = &shown;
}

void CarSelection::SelectButton() { engine().loadScene("levelselection"); }

void CarSelection::ExitButton() { engine().loadScene("Mainmenu"); }

void CarSelection::describe(cb::Fields& f) {
  f.field("vehicles", vehicles);
  f.field("point", point);
  f.field("fgfgfg", fgfgfg);
}

void CarSelection::operations(cb::Operations& ops) {
  ops.add("NextCar", &CarSelection::NextCar);
  ops.add("PrevCar", &CarSelection::PrevCar);
  ops.add("SelectButton", &CarSelection::SelectButton);
  ops.add("ExitButton", &CarSelection::ExitButton);
}

}  // namespace game::trips

namespace game::trips {

void CarCaption::update() {
  auto* t = label.get();
  if (!t || names.empty()) return;
  const int id = CarSelection::ID;
  // An ID beyond the list falls back to the first name: ID 3 with 3 names shows names[0].
  t->setText(id >= 0 && id < static_cast<int>(names.size()) ? names[id] : names.front());
}

void CarCaption::describe(cb::Fields& f) {
  f.field("names", names);
  f.field("label", label);
}

}  // namespace game::trips
