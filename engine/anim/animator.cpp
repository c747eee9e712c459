/*
 * Plays a controller's state machine on a scene object. Each advance() moves the clocks of the
 * layers, lets each layer take at most one transition, samples and writes the poses through the
 * bindings, and last fires the events collected on the way. Playback lives in a Runtime made on
 * first use; bound() restarts it when the controller pointer changes. Parameter setters, play()
 * and crossFade() only alter that Runtime, so the pose follows at the next advance(). Enabling
 * registers the animator with the AnimatorSystem service, and disabling or destroying it takes it
 * out again.
 */
#include "engine/anim/animator.hpp"

#include <cmath>
#include <vector>

#include "engine/anim/anim_log.hpp"
#include "engine/anim/animator_bindings.hpp"
#include "engine/anim/animator_system.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/time.hpp"

namespace cb {

namespace {

// Numbers are kept in both forms: setFloat and setInteger write `f` and `i` together, so either
// getter can read them. Bools and triggers share `b`.
struct ParamValue {
  float f = 0;
  int i = 0;
  bool b = false;
};

// One layer's place in its state machine. Times are seconds into the state, never wrapped.
struct LayerPlayback {
  int state = -1;
  double time = 0;
  int from = -1;  // the state faded from, or -1
  double fromTime = 0;
  // The fade clock runs on plain frame time; neither the animator's speed nor a state's speed
  // scales it.
  double fadeTime = 0, fadeDuration = 0;
  bool instant = false;   // `from` is kept only so this pass writes its last pose under the new one
  bool entering = false;  // entered by play() or on enable: its start events are raised next pass
};

// Owns a share of the clip, so the event stays readable while operations run, even if one of them
// replaces the controller.
struct PendingEvent {
  ClipPtr clip;
  std::size_t index;
};

// Maps a state's unwrapped time to a time in its clip. With a length of 2, time 5 gives 1 in a
// loop and 2 otherwise, and time -0.5 gives 1.5 or 0.
double clipTime(const AnimatorState& s, double t) {
  if (!s.clip || s.clip->length <= 0) return 0;
  const double len = s.clip->length;
  if (s.clip->loop) {
    double w = std::fmod(t, len);
    return w < 0 ? w + len : w;
  }
  return t < 0 ? 0 : (t > len ? len : t);
}

}  // namespace

struct Animator::Runtime {
  ControllerPtr bound;  // the controller the states and parameters below belong to
  std::vector<ParamValue> params;
  std::vector<LayerPlayback> layers;
  AnimatorBindings bindings;
  std::vector<PendingEvent> events;

  // `index` must be within the bound controller's parameters, since the loop reads them unchecked.
  // The reference holds only until a later call grows `params`.
  ParamValue& value(int index) {
    // Parameters the controller gained after binding start at their defaults.
    while (static_cast<int>(params.size()) <= index) {
      const AnimatorParameter& p = bound->parameters()[params.size()];
      params.push_back({p.defaultFloat, p.defaultInt, p.defaultBool});
    }
    return params[static_cast<std::size_t>(index)];
  }

  // Parameters are left empty here and refill with defaults on first use through value(). A null
  // controller leaves no layers at all.
  void startOver(const ControllerPtr& controller) {
    bound = controller;
    params.clear();
    layers.clear();
    events.clear();
    bindings.retryMissing();
    if (bound) syncLayers();
  }

  // Only appends, so layers already playing keep their place when the controller gains another.
  // Needs a non-null `bound`.
  void syncLayers() {
    while (static_cast<int>(layers.size()) < bound->layerCount()) {
      const AnimatorLayer& def = bound->layer(static_cast<int>(layers.size()));
      LayerPlayback& l = layers.emplace_back();
      l.state = def.defaultState;
      l.entering = l.state >= 0;
    }
  }

  // Raises the events of `s` whose time lies in (t0, t1], with slack for summed frame times so
  // that each crossing fires exactly once.
  void collect(const AnimatorState& s, double t0, double t1) {
    // A standstill or a step backwards raises nothing.
    if (!s.clip || s.clip->events.empty() || !(t1 > t0)) return;
    const AnimationClip& c = *s.clip;
    // Both ends shift by the same slack, so the windows of successive frames meet without gap or
    // overlap.
    const double lo = t0 + kTimeEpsilon, hi = t1 + kTimeEpsilon;
    if (c.loop && c.length > 0) {
      const double len = c.length;
      // Leaving the slack aside, with length 2, an event at 0.5 and a step from 1.9 to 2.6, loops
      // 0 and 1 are tried and only 2.5 falls inside.
      const double firstLoop = std::floor(lo / len), lastLoop = std::floor(hi / len);
      // Too short a clip for the frame would raise its events without end; a thousand loops do.
      const double last = std::min(lastLoop, firstLoop + 1000);
      for (double k = firstLoop; k <= last; ++k)
        for (std::size_t i = 0; i < c.events.size(); ++i) {
          double at = k * len + c.events[i].time;
          if (at > lo && at <= hi) events.push_back({s.clip, i});
        }
      return;
    }
    // The state's time runs on past the end of a clip that doesn't loop, so events are also held
    // to the clip's length.
    for (std::size_t i = 0; i < c.events.size(); ++i) {
      double at = c.events[i].time;
      if (at > lo && at <= hi && at <= c.length + kTimeEpsilon) events.push_back({s.clip, i});
    }
  }

  // Raises the events at the time a state is entered at.
  void collectAt(const AnimatorState& s, double t) {
    // collect() leaves out the start of its window, so without this an event at the exact entry
    // time, such as 0, would be missed.
    if (!s.clip || s.clip->events.empty()) return;
    const double at = clipTime(s, t);
    for (std::size_t i = 0; i < s.clip->events.size(); ++i) {
      double e = s.clip->events[i].time;
      if (e > at - kTimeEpsilon && e <= at + kTimeEpsilon) events.push_back({s.clip, i});
    }
  }

  // A condition whose parameter index is out of range is false, which blocks its transition.
  bool holds(const TransitionCondition& c) {
    if (c.parameter < 0 || c.parameter >= static_cast<int>(bound->parameters().size()))
      return false;
    const ParameterType type = bound->parameters()[static_cast<std::size_t>(c.parameter)].type;
    const ParamValue& v = value(c.parameter);
    const bool flag = type == ParameterType::Trigger || type == ParameterType::Bool;
    // A bool or trigger counts as 1 or 0, so the numeric modes work on it too.
    const double number = type == ParameterType::Int     ? v.i
                          : type == ParameterType::Float ? v.f
                                                         : (v.b ? 1 : 0);
    // For an Int the threshold is rounded, so Equals with 2.6 matches 3, while Greater and Less
    // compare with 2.6 itself.
    const bool equal = type == ParameterType::Int
                           ? v.i == static_cast<int>(std::lround(c.threshold))
                           : std::fabs(number - c.threshold) < 1e-6;
    switch (c.mode) {
      case ConditionMode::If:
        return flag ? v.b : number != 0;
      case ConditionMode::IfNot:
        return flag ? !v.b : number == 0;
      case ConditionMode::Greater:
        return number > c.threshold;
      case ConditionMode::Less:
        return number < c.threshold;
      case ConditionMode::Equals:
        return equal;
      case ConditionMode::NotEqual:
        return !equal;
    }
    return false;
  }
};

// ---------------------------------------------------------------- set-up

Animator::Animator() = default;

Animator::Animator(ControllerPtr c, AnimatorUpdateMode mode)
    : controller(std::move(c)), updateMode(mode) {}

// Copies the settings only. The copy shares neither playback nor registration and starts its own
// when enabled.
Animator::Animator(const Animator& o)
    : Behaviour(o),
      controller(o.controller),
      updateMode(o.updateMode),
      speed(o.speed),
      keepStateOnDisable(o.keepStateOnDisable) {}

Animator::~Animator() { setRegistered(false); }

// Made on first use, also from const getters, so parameters can be set before awake() has run.
Animator::Runtime& Animator::runtime() const {
  if (!runtime_) runtime_ = std::make_unique<Runtime>();
  return *runtime_;
}

// Brings the Runtime in line with `controller`. Swapping the pointer restarts everything,
// parameters included; layers added to the same controller are just appended. With a null
// controller there are no layers or parameters to read, so callers test for it first.
Animator::Runtime& Animator::bound() const {
  Runtime& rt = runtime();
  if (rt.bound != controller) rt.startOver(controller);
  if (rt.bound) rt.syncLayers();
  return rt;
}

void Animator::awake() { runtime().bindings.setRoot(&object()); }

void Animator::onEnable() {
  Runtime& rt = runtime();
  // Without keepStateOnDisable, every enabling returns to default states and parameters, so values
  // set while disabled are lost here. With it, playback resumes where it stood unless the
  // controller was swapped.
  if (!keepStateOnDisable || rt.bound != controller) rt.startOver(controller);
  setRegistered(true);
}

void Animator::onDisable() {
  setRegistered(false);
  // Events that fireEvents() has not yet taken are dropped, so none carries over to the next
  // enabling.
  runtime().events.clear();
}

void Animator::onDestroy() { setRegistered(false); }

// Repeating a call does nothing more, because `system_` is set only while registered. That lets
// onDisable, onDestroy and the destructor all unregister.
void Animator::setRegistered(bool on) {
  if (!on) {
    if (system_) system_->remove(this);
    system_ = nullptr;
    return;
  }
  if (system_) return;
  system_ = service<AnimatorSystem>();
  if (system_) system_->add(this);
  else animWarnOnce("no-system", "no AnimatorSystem in the engine: animators stand still");
}

void Animator::describe(Fields& f) {
  f.field("updateMode", updateMode);
  f.field("speed", speed);
  f.field("keepStateOnDisable", keepStateOnDisable);
}

// An animation event reaches the behaviours of the animator's own object, so through these names a
// clip can set a trigger or start a state on the animator playing it.
void Animator::operations(Operations& ops) {
  ops.add("setTrigger", &Animator::setTrigger);
  ops.add("resetTrigger", &Animator::resetTrigger);
  ops.add("play", &Animator::playOperation);
}

// Touches only the bindings; states, times and parameters carry on.
void Animator::rebind() {
  Runtime& rt = runtime();
  rt.bindings.setRoot(&object());
  rt.bindings.reset();
}

// ---------------------------------------------------------------- parameters

int Animator::parameter(std::string_view name) const {
  if (!controller) {
    animWarnOnce("nocontroller:" + object().name,
                 "the animator on '" + object().name + "' has no controller");
    return -1;
  }
  int index = controller->parameterIndex(name);
  if (index < 0)
    animWarnOnce("param:" + controller->name + ":" + std::string(name),
                 "animator controller '" + controller->name + "' has no parameter '" +
                     std::string(name) + "'");
  return index;
}

// The trigger stays set across passes until a transition that tests it or lists it in
// resetTriggers is taken, resetTrigger() is called or playback starts over.
void Animator::setTrigger(const std::string& name) {
  if (int i = parameter(name); i >= 0) bound().value(i).b = true;
}

void Animator::resetTrigger(const std::string& name) {
  if (int i = parameter(name); i >= 0) bound().value(i).b = false;
}

void Animator::setBool(const std::string& name, bool v) {
  if (int i = parameter(name); i >= 0) bound().value(i).b = v;
}

void Animator::setFloat(const std::string& name, float v) {
  if (int i = parameter(name); i >= 0) {
    // The whole-number form is rounded: setting 2.6 makes getInteger return 3.
    ParamValue& p = bound().value(i);
    p.f = v;
    p.i = static_cast<int>(std::lround(v));
  }
}

void Animator::setInteger(const std::string& name, int v) {
  if (int i = parameter(name); i >= 0) {
    ParamValue& p = bound().value(i);
    p.i = v;
    p.f = static_cast<float>(v);
  }
}

// Reading does not consume the trigger. An unknown name reads as false.
bool Animator::getTrigger(const std::string& name) const {
  int i = parameter(name);
  return i >= 0 && bound().value(i).b;
}

bool Animator::getBool(const std::string& name) const { return getTrigger(name); }

float Animator::getFloat(const std::string& name) const {
  int i = parameter(name);
  return i >= 0 ? bound().value(i).f : 0.0f;
}

int Animator::getInteger(const std::string& name) const {
  int i = parameter(name);
  return i >= 0 ? bound().value(i).i : 0;
}

// Asks without the warning that parameter() would log.
bool Animator::hasParameter(std::string_view name) const {
  return controller && controller->parameterIndex(name) >= 0;
}

// ---------------------------------------------------------------- states

int Animator::layerCount() const { return controller ? controller->layerCount() : 0; }

// A negative layer means layer 0. `use` is part of the warning's key, so each failing use is
// reported separately.
int Animator::layerIndex(int layer, std::string_view use) const {
  if (layer < 0) layer = 0;
  if (!controller || layer >= controller->layerCount()) {
    const std::string& who = object().name;
    animWarnOnce("layer:" + who + ":" + std::to_string(layer) + ":" + std::string(use),
                 "the animator on '" + who + "' has no layer " + std::to_string(layer) + " (" +
                     std::string(use) + ")");
    return -1;
  }
  return layer;
}

// With no duration, the new state takes over at once and any running fade is dropped.
void Animator::play(std::string_view stateName, int layer, float normalizedTime) {
  crossFade(stateName, 0, layer, normalizedTime);
}

void Animator::crossFade(std::string_view stateName, float duration, int layer,
                         float normalizedTime) {
  layer = layerIndex(layer, stateName);
  if (layer < 0) return;
  Runtime& rt = bound();
  const AnimatorLayer& def = rt.bound->layer(layer);
  int index = def.stateIndex(stateName);
  if (index < 0) {
    animWarnOnce("play:" + rt.bound->name + ":" + std::string(stateName),
                 "animator controller '" + rt.bound->name + "' has no state '" +
                     std::string(stateName) + "'");
    return;
  }
  LayerPlayback& l = rt.layers[static_cast<std::size_t>(layer)];
  // Only one source state is kept, so a fade already running is cut short and the state it was
  // heading for becomes the source of the new one.
  if (duration > 0 && l.state >= 0) {
    l.from = l.state;
    l.fromTime = l.time;
    l.fadeTime = 0;
    l.fadeDuration = duration;
  } else {
    l.from = -1;
  }
  l.instant = false;
  l.state = index;
  // Counts in state lengths: 0.5 of a 3 second state starts it at 1.5 seconds.
  l.time = normalizedTime * def.states[static_cast<std::size_t>(index)].length();
  l.entering = true;
  rt.bindings.retryMissing();
}

namespace {
AnimatorStateInfo infoOf(const AnimatorLayer& def, int state, double time, float animatorSpeed) {
  AnimatorStateInfo info;
  if (state < 0 || state >= static_cast<int>(def.states.size())) return info;
  const AnimatorState& s = def.states[static_cast<std::size_t>(state)];
  info.name = s.name;
  info.stateIndex = state;
  info.length = s.length();
  // Not wrapped: 5 seconds into a looping 2 second state reads 2.5, two full rounds and a half.
  info.normalizedTime = static_cast<float>(time / info.length);
  info.speed = s.speed * animatorSpeed;
  info.loop = s.loop();
  return info;
}
}  // namespace

// During a fade this is the state being faded to. A bad layer gives an empty info without a
// warning, unlike layerIndex().
AnimatorStateInfo Animator::currentStateInfo(int layer) const {
  if (!controller || layer < 0 || layer >= controller->layerCount()) return {};
  const Runtime& rt = bound();
  const LayerPlayback& l = rt.layers[static_cast<std::size_t>(layer)];
  return infoOf(rt.bound->layer(layer), l.state, l.time, speed);
}

AnimatorStateInfo Animator::previousStateInfo(int layer) const {
  if (!controller || layer < 0 || layer >= controller->layerCount()) return {};
  const Runtime& rt = bound();
  const LayerPlayback& l = rt.layers[static_cast<std::size_t>(layer)];
  if (l.from < 0 || l.instant) return {};
  return infoOf(rt.bound->layer(layer), l.from, l.fromTime, speed);
}

bool Animator::isInTransition(int layer) const { return previousStateInfo(layer).stateIndex >= 0; }

// ---------------------------------------------------------------- the pass

void Animator::advance(double dt) {
  if (!controller) return;
  Runtime& rt = bound();
  // Layers advance in order and share the parameters, so a trigger consumed by one layer is
  // already cleared when the next tests its transitions.
  for (int i = 0; i < rt.bound->layerCount(); ++i) advanceLayer(i, dt);

  for (int i = 0; i < rt.bound->layerCount(); ++i) {
    const AnimatorLayer& def = rt.bound->layer(i);
    LayerPlayback& l = rt.layers[static_cast<std::size_t>(i)];
    if (l.state < 0) continue;
    rt.bindings.beginLayer();
    float w = 1;
    if (l.from >= 0) {
      const AnimatorState& from = def.states[static_cast<std::size_t>(l.from)];
      rt.bindings.sample(from.clip, static_cast<float>(clipTime(from, l.fromTime)), true);
      // The part of the fade done: 0.1 seconds into 0.4 gives 0.25. The duration is above 0 here,
      // since shorter fades are either instant or keep no `from`.
      if (!l.instant) w = static_cast<float>(l.fadeTime / l.fadeDuration);
    }
    const AnimatorState& s = def.states[static_cast<std::size_t>(l.state)];
    rt.bindings.sample(s.clip, static_cast<float>(clipTime(s, l.time)), false);
    // The first layer is passed full weight whatever its definition says.
    rt.bindings.endLayer(w, i == 0 ? 1.0f : def.weight);
    if (l.instant) {
      l.from = -1;
      l.instant = false;
    }
  }
  // Writing before firing lets operations see the finished pose. Firing comes last because an
  // operation may destroy this animator, after which its members must not be touched.
  rt.bindings.write();
  fireEvents();
}

// Moves one layer on and takes at most one transition. It uses runtime() directly, so advance()
// must have called bound() first to match the layers to the controller.
void Animator::advanceLayer(int index, double dt) {
  Runtime& rt = runtime();
  const AnimatorLayer& def = rt.bound->layer(index);
  LayerPlayback& l = rt.layers[static_cast<std::size_t>(index)];
  if (l.state < 0 || l.state >= static_cast<int>(def.states.size())) {
    // A layer that had no states when the animator started takes its default once it has one.
    if (def.defaultState < 0) return;
    l = {};
    l.state = def.defaultState;
    l.entering = true;
  }
  const AnimatorState* s = &def.states[static_cast<std::size_t>(l.state)];
  if (l.entering) {
    l.entering = false;
    rt.collectAt(*s, l.time);
  }

  if (l.from >= 0) {
    const AnimatorState& from = def.states[static_cast<std::size_t>(l.from)];
    // The state being left keeps playing and raising its events, up to and including the pass that
    // ends the fade.
    double t0 = l.fromTime;
    l.fromTime += dt * speed * from.speed;
    rt.collect(from, t0, l.fromTime);
    l.fadeTime += dt;
    if (l.fadeTime + kTimeEpsilon >= l.fadeDuration) l.from = -1;
  }
  const double t0 = l.time;
  l.time += dt * speed * s->speed;
  rt.collect(*s, t0, l.time);

  const double len = s->length();
  auto exitReached = [&](const AnimatorTransition& t) {
    if (!t.hasExitTime) return true;
    const double at = t.exitTime * len;
    // With length 2 and exit time 0.75 the point lies at 1.5. A step from 3.4 to 3.6 takes the
    // quotient from 0.95 to 1.05, so the floor rises and the exit counts as passed.
    if (s->loop() && t.exitTime < 1) {
      // Once a loop, as the state passes that point of it.
      return std::floor((l.time - at + kTimeEpsilon) / len) >
             std::floor((t0 - at + kTimeEpsilon) / len);
    }
    // Here the exit stays reached, so the transition can wait for its conditions. Time is
    // unwrapped, so an exit time of 2 on a loop means after two rounds.
    return l.time + kTimeEpsilon >= at;
  };
  const AnimatorTransition* taken = nullptr;
  // Transitions from any state are tried first, then those leaving the current state; within each
  // pass the first match in list order wins.
  for (int pass = 0; pass < 2 && !taken; ++pass)
    for (const AnimatorTransition& t : def.transitions) {
      const bool any = t.from == AnimatorTransition::kAnyState;
      if (any != (pass == 0) || (!any && t.from != l.state) || t.to < 0) continue;
      if (t.to >= static_cast<int>(def.states.size())) continue;
      if (any && t.to == l.state && !t.canTransitionToSelf) continue;
      if (!exitReached(t)) continue;
      bool ok = true;
      for (const auto& c : t.conditions) ok = ok && rt.holds(c);
      if (!ok) continue;
      taken = &t;
      break;
    }
  if (!taken) return;

  // The conditions all held, so their indices are known to be in range. Triggers are consumed only
  // now, which leaves them set when a transition is refused.
  for (const auto& c : taken->conditions)
    if (c.parameter >= 0 && rt.bound->parameters()[static_cast<std::size_t>(c.parameter)].type ==
                                ParameterType::Trigger)
      rt.value(c.parameter).b = false;
  for (int p : taken->resetTriggers) rt.value(p).b = false;
  // This also interrupts a running fade, whose target becomes the new source.
  l.from = l.state;
  l.fromTime = l.time;
  l.fadeTime = 0;
  l.fadeDuration = taken->duration;
  l.instant = taken->duration <= 0;
  l.state = taken->to;
  s = &def.states[static_cast<std::size_t>(l.state)];
  // The offset counts in lengths of the new state. Its clock first moves in the next pass; no part
  // of this frame's time is carried over.
  l.time = taken->offset * s->length();
  rt.collectAt(*s, l.time);
  rt.bindings.retryMissing();
}

void Animator::fireEvents() {
  Runtime& rt = runtime();
  if (rt.events.empty()) return;
  std::vector<PendingEvent> events;
  // Taking the list away first means an operation that disables the animator, which clears the
  // Runtime's events, leaves the one being walked intact.
  events.swap(rt.events);
  Ref<Animator> self(this);
  for (const PendingEvent& pending : events) {
    if (!self) return;  // an operation destroyed the animator
    const AnimationEvent& e = pending.clip->events[pending.index];
    // Every behaviour of the object that knows the operation gets it; taken up front, since an
    // operation may add or remove behaviours.
    std::vector<Ref<Behaviour>> targets;
    for (auto& b : object().behaviours())
      if (b->type() && b->type()->operations(*b).find(e.operation)) targets.emplace_back(b.get());
    if (targets.empty()) {
      animWarnOnce("event:" + pending.clip->name + ":" + e.operation,
                   "animation event '" + e.operation + "' of clip '" + pending.clip->name +
                       "': no behaviour on '" + object().name + "' has that operation");
      continue;
    }
    // Uses only locals, so it can finish even if an operation destroys this animator. A target
    // destroyed meanwhile is passed over.
    for (auto& t : targets)
      if (Behaviour* b = t.get()) callOperation(*b, e.operation, e.arg);
  }
}

}  // namespace cb
