#pragma once
// Slides a panel into its designed place from off-screen (left, right, top or bottom) at 2000 UI
// units per second of real time, so panels come in during a pause too. The designed place is
// where the panel stands at creation; it then waits at the fixed start line of its side (x = -2000
// or 2000, y = 1000 or -1000: absolute, not offsets) until Animate() or a predecessor's arrival.
// On arrival it sets off every panel in playWhenThisEnds, so panels can come in one after another.
//
// Without actWhenEnabled a panel slides once and then switches this behaviour off. With it, the
// panel slides in again every time its object is switched on and stays idle after arriving.
// The motion runs after every regular per-frame update (late per frame).

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/audio/audio_source.hpp"
#include "engine/core/behaviour.hpp"
#include "engine/ui/rect_transform.hpp"

namespace game {

class PanelSlideAnimation : public cb::Behaviour {
 public:
  enum class SlideFrom { Left = 0, Right = 1, Top = 2, Buttom = 3 };

  SlideFrom slideFrom = SlideFrom::Left;
  bool actWhenEnabled = false;
  bool playSound = true;
  cb::Ref<cb::ui::RectTransform> getRect;
  glm::vec2 originalPosition{0};
  bool actNow = false;
  bool endedAnimation = false;
  std::vector<cb::Ref<PanelSlideAnimation>> playWhenThisEnds;
  cb::Ref<cb::AudioSource> slidingAudioSource;

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void lateUpdate() override;
  void describe(cb::Fields& f) override;
  void operations(cb::Operations& ops) override;

  void Animate();
  void SetOffset();

 private:
  std::int64_t heldFrame_ = -1;  // the frame a predecessor's arrival set this one off in
};

}  // namespace game
