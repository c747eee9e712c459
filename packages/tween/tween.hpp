#pragma once
// A tween: one property of its object going from `from` to `to` over `duration` seconds on an
// easing curve, once, looping, or back and forth (ping-pong). On a UI element (an object with a
// RectTransform) it drives the element's layout values, otherwise the object's transform:
//   Move    anchoredPosition (x, y)       or local position
//   Scale   RectTransform localScale      or local scale
//   Rotate  rotation (z, degrees, counter-clockwise) or local Euler angles (degrees)
//   Fade    the CanvasGroup's alpha when the object has one, else the colour alpha of every
//           graphic on it (image, text); the value is x
//
// Real time by default, so a tween runs on while the game is paused. play() goes on from where the
// tween stands (a finished one-shot starts over); rewind() puts the start values back without
// changing whether it plays; pause() holds it: a pulse plays while it is wanted and is rewound and
// paused otherwise. onComplete is raised once when a one-shot tween ends.
// Time counts from the frame play was called in.

#include <glm/glm.hpp>

#include "engine/core/behaviour.hpp"
#include "engine/core/event.hpp"
#include "packages/tween/easing.hpp"

namespace cb {

enum class TweenKind { Move, Scale, Rotate, Fade };
enum class TweenLoop { Once, Loop, PingPong };

class Tween : public Behaviour {
 public:
  TweenKind kind = TweenKind::Scale;
  glm::vec3 from{1};
  glm::vec3 to{1};
  float duration = 1;
  Easing easing = Easing::InOutSine;
  TweenLoop loop = TweenLoop::Once;
  bool useRealTime = true;
  bool playOnStart = false;
  Event<> onComplete;

  void describe(Fields& f) override;
  void operations(Operations& ops) override;
  void start() override;
  void update() override;

  void play();
  void pause() { playing_ = false; }
  void rewind();
  // rewind() then play().
  void restart();
  bool isPlaying() const { return playing_; }
  // Seconds played since the start (or the last rewind).
  double elapsed() const { return elapsed_; }

  // The value at a time since the start, eased and looped as configured.
  glm::vec3 valueAt(double seconds) const;
  // Writes a value to the property this tween drives.
  void apply(const glm::vec3& value);

 private:
  double elapsed_ = 0;
  bool playing_ = false;
  bool finished_ = false;
  std::int64_t playFrame_ = -1;
};

}  // namespace cb
