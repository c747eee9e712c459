/*
 * Builds a small test scene of a ground plane, coloured boxes and one canvas panel whose button
 * and slider act on the box named "Bus". buildSandbox puts a SandboxPanel on the canvas and hands
 * it references to that box and to the label. The button and the slider reach the panel by
 * operation name; both calls change its fields and then rewrite the label through refresh. Its
 * update reads the same speed to turn the box.
 */
#include "game/scenes/sandbox_scene.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/core.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/mesh_shapes.hpp"
#include "engine/render/render_settings.hpp"
#include "engine/ui/ui.hpp"

namespace game {

namespace {

namespace ui = cb::ui;

// The slider's value as a whole percent; any float a caller sets (huge, infinite, NaN) shows.
long long percentOf(float speed) {
  // Clamping does not remove a NaN, and rounding one to an integer has no defined result, so it
  // shows as 0; an infinity does too, rather than as the limit below.
  if (!std::isfinite(speed)) return 0;
  // The double 100.0 keeps a huge float from overflowing in the product, and the limits fit a long
  // long: 0.5 gives 50, 1e30 gives 1e15.
  return std::llround(std::clamp(speed * 100.0, -1e15, 1e15));
}

// Counts clicks and shows the slider's value, so both can be seen working.
struct SandboxPanel : cb::Behaviour {
  cb::Ref<cb::SceneObject> label;
  cb::Ref<cb::SceneObject> spinner;
  int clicks = 0;
  // Equal to the value buildSandbox sets on the slider, so label and handle agree before the first
  // drag.
  float speed = 0.5f;

  void press() {
    ++clicks;
    refresh();
  }
  void speedChanged(float v) {
    speed = v;
    refresh();
  }
  // Writes the first text: the label is built without one, and the slider's starting value is set
  // without a notification.
  void start() override { refresh(); }
  void update() override {
    // Scaled by the frame time, so the rate doesn't depend on the frame rate: at speed 0.5 the box
    // turns 45 degrees a second, a full turn in 8 seconds.
    if (auto* s = spinner.get())
      s->setLocalEulerAngles(s->localEulerAngles() +
                             glm::vec3(0, 90.0f * speed * static_cast<float>(time().deltaTime), 0));
  }
  void refresh() {
    if (auto* l = label.get())
      if (auto* t = l->get<ui::Text>())
        t->text = "Taps: " + std::to_string(clicks) +
                  "   Spin: " + std::to_string(percentOf(speed)) + "%";
  }
  void describe(cb::Fields& f) override {
    f.field("label", label);
    f.field("spinner", spinner);
    f.field("clicks", clicks);
    f.field("speed", speed);
  }
  // The listeners added in buildSandbox find these methods by string, so a renamed operation must
  // be renamed there too.
  void operations(cb::Operations& ops) override {
    ops.add("press", &SandboxPanel::press);
    ops.add("speedChanged", &SandboxPanel::speedChanged);
  }
};

cb::SceneObject& box(cb::Scene& s, const std::string& name, glm::vec3 at, glm::vec3 size,
                     glm::vec4 colour) {
  auto& o = s.create(name);
  o.setPosition(at);
  o.add<cb::MeshRenderer>(std::make_shared<cb::Mesh>(cb::makeBox(size)),
                          cb::makeMaterial(colour, name));
  return o;
}

// The anchor serves as the pivot too, so `pos` is the offset between the same point of parent and
// child: anchor {0, 1} with {24, -24} puts the panel's top left corner 24 in and 24 down from the
// canvas's.
ui::RectTransform& rect(cb::SceneObject& o, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size) {
  auto* rt = o.add<ui::RectTransform>();
  rt->anchorMin = rt->anchorMax = anchor;
  rt->pivot = anchor;
  rt->anchoredPosition = pos;
  rt->sizeDelta = size;
  return *rt;
}

}  // namespace

void buildSandbox(cb::Scene& s) {
  cb::RenderSettings::current() = cb::RenderSettings::sunny();

  auto& cam = s.create("Camera");
  cam.setPosition({0, 7, -14});
  cam.lookAt({0, 1, 0});
  cam.add<cb::Camera>();

  auto& ground = s.create("Ground");
  ground.add<cb::MeshRenderer>(std::make_shared<cb::Mesh>(cb::makePlane({60, 60})),
                               cb::makeMaterial({0.36f, 0.62f, 0.35f, 1}, "grass"));
  box(s, "Road", {0, 0.01f, 0}, {60, 0.02f, 8}, {0.22f, 0.23f, 0.25f, 1});
  box(s, "Brick", {-6, 2, 6}, {4, 4, 4}, {0.72f, 0.33f, 0.25f, 1});
  box(s, "Sand", {6, 3, 7}, {4, 6, 4}, {0.86f, 0.74f, 0.52f, 1});
  box(s, "Teal", {0, 1.5f, 10}, {5, 3, 3}, {0.22f, 0.58f, 0.60f, 1});
  auto& spinner = box(s, "Bus", {0, 1.6f, 0}, {2.5f, 3.0f, 12.0f}, {0.95f, 0.75f, 0.10f, 1});

  auto& canvas = s.create("Canvas");
  canvas.add<ui::Canvas>();
  canvas.add<ui::RectTransform>();
  auto* panelLogic = canvas.add<SandboxPanel>();
  panelLogic->spinner = &spinner;

  auto& panel = s.create("Panel", &canvas);
  rect(panel, {0, 1}, {24, -24}, {420, 230});
  auto* bg = panel.add<ui::Image>();
  bg->color = {1, 1, 1, 0.92f};
  bg->cornerRadius = 18;
  bg->shadow = true;

  auto& title = s.create("Title", &panel);
  rect(title, {0.5f, 1}, {0, -16}, {380, 44});
  auto* tt = title.add<ui::Text>();
  tt->text = "City Bus sandbox";
  tt->fontSize = 30;
  tt->bold = true;
  tt->color = {0.13f, 0.16f, 0.22f, 1};

  auto& label = s.create("Label", &panel);
  rect(label, {0.5f, 1}, {0, -64}, {380, 34});
  auto* lt = label.add<ui::Text>();
  lt->fontSize = 22;
  lt->color = {0.25f, 0.28f, 0.34f, 1};
  panelLogic->label = &label;

  auto& button = s.create("Button", &panel);
  // Button and slider share the bottom centre anchor: the button spans -180 to -10 across, the
  // slider 10 to 180, both inside the 420 wide panel. Their bottoms differ (22 and 46) so that
  // both are centred at height 54.
  rect(button, {0.5f, 0}, {-95, 22}, {170, 64});
  auto* bi = button.add<ui::Image>();
  bi->color = {0.98f, 0.55f, 0.12f, 1};
  bi->cornerRadius = 14;
  auto* b = button.add<ui::Button>();
  b->targetGraphic = bi;
  b->onClick.addPersistent(panelLogic, "press");
  auto& bl = s.create("Text", &button);
  bl.add<ui::RectTransform>()->stretch({0, 0, 0, 0});
  auto* btxt = bl.add<ui::Text>();
  btxt->text = "Tap me";
  btxt->fontSize = 24;
  btxt->bold = true;
  btxt->color = {1, 1, 1, 1};
  btxt->alignment = ui::TextAlign::MiddleCenter;

  auto& slider = s.create("Slider", &panel);
  rect(slider, {0.5f, 0}, {95, 46}, {170, 16});
  auto* track = slider.add<ui::Image>();
  track->color = {0.82f, 0.85f, 0.90f, 1};
  track->cornerRadius = 8;
  auto& fill = s.create("Fill", &slider);
  auto* fr = fill.add<ui::RectTransform>();
  fr->stretch({0, 0, 0, 0});
  auto* fi = fill.add<ui::Image>();
  fi->color = {0.98f, 0.55f, 0.12f, 1};
  fi->cornerRadius = 8;
  auto& handle = s.create("Handle", &slider);
  rect(handle, {0, 0.5f}, {0, 0}, {36, 36});
  auto* hi = handle.add<ui::Image>();
  hi->color = {1, 1, 1, 1};
  hi->cornerRadius = 18;
  hi->shadow = true;
  auto* sl = slider.add<ui::Slider>();
  sl->fillRect = fr;
  sl->handleRect = handle.get<ui::RectTransform>();
  // Set before the listener is added and without notifying; the panel already holds 0.5.
  sl->setValueWithoutNotify(0.5f);
  // The dynamic form passes the slider's new value on to speedChanged, where the button's press
  // takes no argument.
  sl->onValueChanged.addPersistentDynamic(panelLogic, "speedChanged");
}

}  // namespace game
