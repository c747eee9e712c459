/*
 * Builds a text panel under a canvas and rewrites its text on each update from the vehicle's
 * read-only getters. The builder creates panel, background and label first and links the component
 * to vehicle and label last. Nothing flows back to the vehicle.
 */
#include "packages/vehicle/test_track_dashboard.hpp"

#include <cmath>
#include <cstdio>

#include "engine/core/engine.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "packages/vehicle/vehicle_controller.hpp"

namespace cb {

void TestTrackDashboard::update() {
  VehicleController* v = vehicle.get();
  ui::Text* t = label.get();
  // If either reference is empty, the label keeps its last text.
  if (!v || !t) return;
  char line[160];
  // Reverse is asked for first, because gear() gives -1 there and the panel should show R.
  const char* gear = v->reversing() ? "R" : nullptr;
  std::string g = gear ? gear : std::to_string(v->gear());
  // Speed and fuel are rounded, rpm is truncated: a fraction of 0.756 reads 76%, 1234 m reads 1.23
  // km.
  std::snprintf(
      line, sizeof line, "%3d km/h   gear %s   %4d rpm\nfuel %3d%%   trip %.2f km   engine %s",
      static_cast<int>(std::lround(v->speedKmh())), g.c_str(), static_cast<int>(v->engineRpm()),
      static_cast<int>(std::lround(v->fuelFraction() * 100)), v->distanceMeter() / 1000.0,
      v->engineRunning ? "on" : "off");
  t->text = line;
}

void TestTrackDashboard::describe(Fields& f) {
  f.field("vehicle", vehicle);
  f.field("label", label);
}

TestTrackDashboard& addTestTrackDashboard(SceneObject& canvas, VehicleController& vehicle) {
  Engine& e = canvas.engine();
  SceneObject& panel = e.createObject("Dashboard", &canvas);
  auto* rt = panel.add<ui::RectTransform>();
  // Anchors and pivot share the top-left corner, so the negative y offset below moves the panel
  // down into view.
  rt->anchorMin = rt->anchorMax = rt->pivot = {0, 1};
  rt->anchoredPosition = {24, -24};
  rt->sizeDelta = {600, 92};
  auto* bg = panel.add<ui::Image>();
  bg->color = {0.07f, 0.09f, 0.13f, 0.6f};
  bg->cornerRadius = 16;
  bg->raycastTarget = false;
  SceneObject& text = e.createObject("Text", &panel);
  text.add<ui::RectTransform>()->stretch({18, 10, 18, 10});
  auto* t = text.add<ui::Text>();
  t->fontSize = 26;
  t->bold = true;
  t->color = {1, 1, 1, 1};
  t->raycastTarget = false;
  t->alignment = ui::TextAlign::MiddleLeft;
  auto* d = panel.add<TestTrackDashboard>();
  d->vehicle = &vehicle;
  d->label = t;
  return *d;
}

}  // namespace cb
