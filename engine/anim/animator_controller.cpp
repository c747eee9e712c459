/*
 * Builds the description that animators play, turning each name into an index as it is given.
 * Order matters for states: a transition looks up both of its ends when it is made, so they must
 * be added first, while a parameter can be declared by the first condition that uses it. An
 * unknown name or layer is logged, and the adding methods still return a usable reference, so a
 * chain of builder calls can carry on.
 */
#include "engine/anim/animator_controller.hpp"

#include "engine/anim/anim_log.hpp"

namespace cb {

// ---------------------------------------------------------------- transitions

AnimatorTransition& AnimatorTransition::add(ConditionMode mode, std::string_view parameter,
                                            ParameterType implied, float threshold) {
  // Stays -1 when the transition has no owner, as there is then no parameter table to search. A
  // parameter already declared keeps its type: greater() on an Int leaves it an Int.
  int index = -1;
  if (owner_) {
    index = owner_->parameterIndex(parameter);
    if (index < 0) index = owner_->addParameter({std::string(parameter), implied});
  }
  conditions.push_back({mode, index, threshold});
  return *this;
}

AnimatorTransition& AnimatorTransition::onTrigger(std::string_view p) {
  return add(ConditionMode::If, p, ParameterType::Trigger, 0);
}
AnimatorTransition& AnimatorTransition::ifTrue(std::string_view p) {
  return add(ConditionMode::If, p, ParameterType::Bool, 0);
}
AnimatorTransition& AnimatorTransition::ifFalse(std::string_view p) {
  return add(ConditionMode::IfNot, p, ParameterType::Bool, 0);
}
AnimatorTransition& AnimatorTransition::greater(std::string_view p, float threshold) {
  return add(ConditionMode::Greater, p, ParameterType::Float, threshold);
}
AnimatorTransition& AnimatorTransition::less(std::string_view p, float threshold) {
  return add(ConditionMode::Less, p, ParameterType::Float, threshold);
}
// All condition modes share one float threshold, so the integer is converted here.
AnimatorTransition& AnimatorTransition::equals(std::string_view p, int value) {
  return add(ConditionMode::Equals, p, ParameterType::Int, static_cast<float>(value));
}
AnimatorTransition& AnimatorTransition::notEqual(std::string_view p, int value) {
  return add(ConditionMode::NotEqual, p, ParameterType::Int, static_cast<float>(value));
}
AnimatorTransition& AnimatorTransition::withExitTime(float normalized) {
  hasExitTime = true;
  exitTime = normalized;
  return *this;
}
AnimatorTransition& AnimatorTransition::withDuration(float seconds) {
  // A negative time is treated as no fade at all.
  duration = seconds < 0 ? 0 : seconds;
  return *this;
}
AnimatorTransition& AnimatorTransition::withOffset(float normalized) {
  offset = normalized;
  return *this;
}
AnimatorTransition& AnimatorTransition::allowSelf(bool allow) {
  canTransitionToSelf = allow;
  return *this;
}

// Names a trigger to clear without making it a condition. One not yet declared is declared here;
// with no owner nothing is recorded.
AnimatorTransition& AnimatorTransition::resets(std::string_view trigger) {
  if (owner_) {
    int index = owner_->parameterIndex(trigger);
    if (index < 0) index = owner_->addTrigger(std::string(trigger));
    resetTriggers.push_back(index);
  }
  return *this;
}

// ---------------------------------------------------------------- layers

int AnimatorLayer::stateIndex(std::string_view n) const {
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].name == n) return static_cast<int>(i);
  return -1;
}

// ---------------------------------------------------------------- controller

AnimatorController::AnimatorController(std::string n) : name(std::move(n)) {
  // Guarantees that layers_.front() exists, which the adding methods use when given a layer index
  // out of range.
  addLayer("Base Layer");
}

// For a repeated name the new type and default are dropped: addFloat("a", 1) then addInt("a", 3)
// gives the same index, still a Float with default 1. Parameters are only appended, so indices
// held by conditions stay valid.
int AnimatorController::addParameter(AnimatorParameter parameter) {
  if (int existing = parameterIndex(parameter.name); existing >= 0) return existing;
  parameters_.push_back(std::move(parameter));
  return static_cast<int>(parameters_.size()) - 1;
}

int AnimatorController::addTrigger(std::string n) {
  return addParameter({std::move(n), ParameterType::Trigger});
}

int AnimatorController::addBool(std::string n, bool d) {
  AnimatorParameter p{std::move(n), ParameterType::Bool};
  p.defaultBool = d;
  return addParameter(std::move(p));
}

int AnimatorController::addFloat(std::string n, float d) {
  AnimatorParameter p{std::move(n), ParameterType::Float};
  p.defaultFloat = d;
  return addParameter(std::move(p));
}

int AnimatorController::addInt(std::string n, int d) {
  AnimatorParameter p{std::move(n), ParameterType::Int};
  p.defaultInt = d;
  return addParameter(std::move(p));
}

int AnimatorController::parameterIndex(std::string_view n) const {
  for (std::size_t i = 0; i < parameters_.size(); ++i)
    if (parameters_[i].name == n) return static_cast<int>(i);
  return -1;
}

// The new layer has no states, so its defaultState is -1 until addState puts the first one in.
int AnimatorController::addLayer(std::string n, float weight) {
  AnimatorLayer& l = layers_.emplace_back();
  l.name = std::move(n);
  l.weight = weight;
  return static_cast<int>(layers_.size()) - 1;
}

AnimatorLayer* AnimatorController::layerOrNull(int index) {
  if (index < 0 || index >= layerCount()) {
    animWarnOnce("layer:" + name + ":" + std::to_string(index),
                 "animator controller '" + name + "' has no layer " + std::to_string(index));
    return nullptr;
  }
  return &layers_[static_cast<std::size_t>(index)];
}

AnimatorState& AnimatorController::addState(std::string n, ClipPtr clip, int layerIndex) {
  AnimatorLayer* l = layerOrNull(layerIndex);
  if (!l) l = &layers_.front();
  if (int existing = l->stateIndex(n); existing >= 0) {
    // The clip passed with the repeated name is dropped, and changes made through the returned
    // reference reach the earlier state.
    animWarnOnce("state:" + name + ":" + n, "animator controller '" + name + "' declares state '" +
                                                n + "' twice; the first one is kept");
    return l->states[static_cast<std::size_t>(existing)];
  }
  AnimatorState& s = l->states.emplace_back();
  s.name = std::move(n);
  s.clip = std::move(clip);
  // Adding "idle" and then "walk" leaves this at 0, since only the first state finds it negative.
  if (l->defaultState < 0) l->defaultState = static_cast<int>(l->states.size()) - 1;
  return s;
}

// The destination is resolved now, so a state added later under that name does not bring the
// transition to life. Setting owner_ lets the builder calls chained on the result find and declare
// parameters.
AnimatorTransition& AnimatorController::newTransition(AnimatorLayer& l, int from,
                                                      std::string_view to) {
  AnimatorTransition& t = l.transitions.emplace_back();
  t.owner_ = this;
  t.from = from;
  t.to = l.stateIndex(to);
  if (t.to < 0)
    animWarnOnce("to:" + name + ":" + std::string(to),
                 "animator controller '" + name + "': a transition leads to unknown state '" +
                     std::string(to) + "'");
  return t;
}

AnimatorTransition& AnimatorController::addTransition(std::string_view from, std::string_view to,
                                                      int layerIndex) {
  AnimatorLayer* l = layerOrNull(layerIndex);
  if (!l) l = &layers_.front();
  int fromIndex = l->stateIndex(from);
  if (fromIndex < 0) {
    animWarnOnce("from:" + name + ":" + std::string(from),
                 "animator controller '" + name + "': a transition leaves unknown state '" +
                     std::string(from) + "'");
    // Created as an any-state transition only to have a valid source; clearing the destination
    // keeps it from firing even when `to` names a real state. Conditions chained onto it still
    // declare their parameters.
    AnimatorTransition& inert = newTransition(*l, AnimatorTransition::kAnyState, to);
    inert.to = -1;
    return inert;
  }
  return newTransition(*l, fromIndex, to);
}

AnimatorTransition& AnimatorController::addAnyStateTransition(std::string_view to, int layerIndex) {
  AnimatorLayer* l = layerOrNull(layerIndex);
  if (!l) l = &layers_.front();
  return newTransition(*l, AnimatorTransition::kAnyState, to);
}

bool AnimatorController::setDefaultState(std::string_view n, int layerIndex) {
  // No fallback to layer 0 here, unlike in the adding methods: a wrong index must not change where
  // another layer starts. On either failure the old default stays.
  AnimatorLayer* l = layerOrNull(layerIndex);
  if (!l) return false;
  int index = l->stateIndex(n);
  if (index < 0) {
    animWarnOnce(
        "default:" + name + ":" + std::string(n),
        "animator controller '" + name + "' has no state '" + std::string(n) + "' to start in");
    return false;
  }
  l->defaultState = index;
  return true;
}

}  // namespace cb
