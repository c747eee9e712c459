#pragma once
// A padlock that shakes from side to side: the answer to a tap on a locked level. It shakes about
// the place it stood when it woke, so taps in quick succession never walk it off its spot, and it
// runs on real time, so it shakes behind a paused or slowed game too.

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/behaviour.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/time.hpp"
#include "engine/ui/rect_transform.hpp"

namespace game {

class LockShake : public cb::Behaviour {
 public:
  float seconds = 0.45f;
  float amplitude = 10;  // canvas units at the start, easing out to rest

  void shake() { left_ = seconds; }
  bool shaking() const { return left_ > 0; }

  void awake() override {
    if (auto* rt = object().get<cb::ui::RectTransform>()) rest_ = rt->anchoredPosition;
  }
  void update() override {
    if (left_ <= 0) return;
    left_ = std::max(0.0f, left_ - static_cast<float>(time().unscaledDeltaTime));
    auto* rt = object().get<cb::ui::RectTransform>();
    if (!rt) return;
    const float t = 1.0f - left_ / seconds;  // 0 → 1 over the shake
    rt->anchoredPosition =
        rest_ + glm::vec2(amplitude * (1.0f - t) * std::sin(t * 8.0f * 3.14159265f), 0);
  }
  void describe(cb::Fields& f) override {
    f.field("seconds", seconds);
    f.field("amplitude", amplitude);
  }
  void operations(cb::Operations& ops) override { ops.add("shake", &LockShake::shake); }

 private:
  glm::vec2 rest_{0};
  float left_ = 0;
};

// The notice of a tapped locked level `index` (numbered from 0; the player sees index + 1).
inline std::string lockedLevelNotice(int index) {
  return "Level " + std::to_string(index + 1) + " is locked: win level " + std::to_string(index) +
         " to open it";
}

}  // namespace game
