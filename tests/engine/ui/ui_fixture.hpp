#pragma once
// A headless engine with input and UI systems, a scene built by the test, and helpers to make UI
// elements and to touch the screen through cb::Input over real frames.

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/core.hpp"
#include "engine/input/input_system.hpp"
#include "engine/ui/ui.hpp"

namespace uitest {

namespace ui = cb::ui;

struct Box {
  glm::vec2 anchorMin{0.5f}, anchorMax{0.5f}, pivot{0.5f}, position{0}, size{100, 100};
};

inline ui::RectTransform& place(cb::SceneObject& o, const Box& b) {
  auto* rt = o.get<ui::RectTransform>();
  if (!rt) rt = o.add<ui::RectTransform>();
  rt->anchorMin = b.anchorMin;
  rt->anchorMax = b.anchorMax;
  rt->pivot = b.pivot;
  rt->anchoredPosition = b.position;
  rt->sizeDelta = b.size;
  return *rt;
}

inline cb::SceneObject& canvas(cb::Scene& s, const std::string& name, int order = 0) {
  auto& o = s.create(name);
  o.add<ui::Canvas>()->sortingOrder = order;
  o.add<ui::RectTransform>();
  return o;
}

inline cb::SceneObject& element(cb::Scene& s, cb::SceneObject& parent, const std::string& name,
                                const Box& b) {
  auto& o = s.create(name, &parent);
  place(o, b);
  return o;
}

inline cb::SceneObject& image(cb::Scene& s, cb::SceneObject& parent, const std::string& name,
                              const Box& b, glm::vec4 color = glm::vec4(1)) {
  auto& o = element(s, parent, name, b);
  o.add<ui::Image>()->color = color;
  return o;
}

inline cb::SceneObject& button(cb::Scene& s, cb::SceneObject& parent, const std::string& name,
                               const Box& b) {
  auto& o = image(s, parent, name, b);
  o.add<ui::Button>();
  return o;
}

class UiTest : public ::testing::Test {
 protected:
  // Declared before the engine: the engine still calls it while it shuts down.
  cb::InputSystem inputSystem;
  cb::Engine engine;
  ui::UiSystem ui{engine};

  UiTest() {
    cb::Input::get().reset();
    cb::Log::get().setEcho(false);
    engine.addSystem(&inputSystem);
    engine.addSystem(&ui);
  }
  ~UiTest() override { cb::Input::get().reset(); }

  void build(std::function<void(cb::Scene&)> fn) {
    engine.registerScene("Test", std::move(fn));
    engine.loadSceneNow("Test");
    frame();
  }
  cb::SceneObject& find(std::string_view path) {
    auto* o = engine.findByPath(path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }
  template <class T>
  T& get(std::string_view path) {
    auto* t = find(path).get<T>();
    EXPECT_NE(t, nullptr) << path;
    return *t;
  }
  void frame() { engine.runFrame(1.0 / 60); }
  void touch(glm::vec2 p, cb::TouchPhase phase, int id = 0) {
    cb::Input::get().setTouch(id, p, phase);
    frame();
  }
  // A finger down in one frame and up in the next.
  void tap(glm::vec2 p) {
    touch(p, cb::TouchPhase::Began);
    touch(p, cb::TouchPhase::Ended);
  }
  void key(std::string_view name) {
    cb::Input::get().setKey(name, true);
    frame();
    cb::Input::get().setKey(name, false);
    frame();
  }
  glm::vec2 centre(std::string_view path) { return ui.screenCentre(find(path)); }
};

// Screen rectangle of a run of quads in the draw list.
inline ui::Rect quadBounds(const cb::DrawList2D& list, std::size_t firstVertex, std::size_t count) {
  glm::vec2 lo(1e9f), hi(-1e9f);
  for (std::size_t i = firstVertex; i < firstVertex + count; ++i) {
    lo = glm::min(lo, list.vertices[i].position);
    hi = glm::max(hi, list.vertices[i].position);
  }
  return {lo, hi - lo};
}

}  // namespace uitest
