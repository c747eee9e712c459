/*
 * Turns a panel description into an entry and an exit clip and wires both into a four-state
 * controller. Both clips come from the same function with their end values swapped, so the exit
 * retraces the entry's values. The controller stores its triggers and states by name, and the
 * transitions refer to those names.
 */
#include "engine/anim/panel_animation.hpp"

#include "engine/anim/clip_builder.hpp"

namespace cb {

std::shared_ptr<AnimationClip> makePanelClip(const PanelAnimation& p, bool entering) {
  const float d = p.duration;
  ClipBuilder b(entering ? "in" : "out", d);
  // Two keys spanning the whole clip. With rest 0, offset -800 and duration 0.35, entering gives
  // {0, -800}, {0.35, 0} and leaving gives {0, 0}, {0.35, -800}.
  auto ends = [&](float atRest, float away) {
    return entering ? std::vector<Keyframe>{{0, away}, {d, atRest}}
                    : std::vector<Keyframe>{{0, atRest}, {d, away}};
  };
  switch (p.motion) {
    case PanelMotion::Slide: {
      const glm::vec2 away = p.restPosition + p.offset;
      b.curve(p.path, p.slideComponent, p.slideProperty + ".x", ends(p.restPosition.x, away.x),
              p.easing);
      b.curve(p.path, p.slideComponent, p.slideProperty + ".y", ends(p.restPosition.y, away.y),
              p.easing);
      break;
    }
    case PanelMotion::Fade:
      b.curve(p.path, p.fadeComponent, p.fadeProperty, ends(1, 0), p.easing);
      break;
    case PanelMotion::Scale:
      // No axis suffix: the binding then has component -1, which stands for all axes, so one curve
      // scales them together.
      b.curve(p.path, "", "localScale", ends(1, 0), p.easing);
      break;
  }
  for (const AnimationEvent& e : entering ? p.inEvents : p.outEvents)
    b.event(e.time < 0 ? d : e.time, e.operation, e.arg);
  return b.build();
}

ControllerPtr makePanelController(const PanelAnimation& panel) {
  return makePanelController(makePanelClip(panel, true), makePanelClip(panel, false));
}

ControllerPtr makePanelController(ClipPtr in, ClipPtr out, std::string name) {
  auto c = std::make_shared<AnimatorController>(std::move(name));
  c->addTrigger("in");
  c->addTrigger("out");
  c->addState("hidden");
  c->addState("in", std::move(in));
  c->addState("shown");
  c->addState("out", std::move(out));
  c->addTransition("hidden", "in").onTrigger("in");
  c->addTransition("hidden", "out").onTrigger("out");
  c->addTransition("in", "shown").withExitTime(1).resets("in");
  c->addTransition("shown", "out").onTrigger("out");
  // The self-transition consumes the trigger. Left pending, it would make the panel enter again as
  // soon as it reached "hidden".
  c->addTransition("shown", "shown").onTrigger("in");
  c->addTransition("out", "hidden").withExitTime(1).resets("out");
  return c;
}

}  // namespace cb
