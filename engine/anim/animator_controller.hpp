#pragma once
// An animator controller: the parameters, layers, states and transitions that many animators
// share (every panel of the menu runs the same one). It holds no playing state; each Animator
// keeps its own parameter values and state times.
//
// Transitions of a layer are tried in order, those from any state first, then those from the
// current state; the first whose conditions all hold (and whose exit time has come, when it has
// one) is taken. Triggers named in the conditions of the transition taken are consumed; a trigger
// no transition uses stays set until one does or it is reset.

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_clip.hpp"

namespace cb {

enum class ParameterType { Trigger, Bool, Float, Int };

struct AnimatorParameter {
  std::string name;
  ParameterType type = ParameterType::Float;
  float defaultFloat = 0;
  int defaultInt = 0;
  bool defaultBool = false;
};

enum class ConditionMode {
  If,       // trigger set, bool true (a number counts as true when not 0)
  IfNot,    // bool false
  Greater,  // number > threshold
  Less,     // number < threshold
  Equals,   // int == threshold (floats within 1e-6)
  NotEqual,
};

struct TransitionCondition {
  ConditionMode mode = ConditionMode::If;
  int parameter = -1;  // index into the controller's parameters
  float threshold = 0;
};

class AnimatorController;

struct AnimatorTransition {
  static constexpr int kAnyState = -1;

  int from = kAnyState;  // state index, or kAnyState
  int to = -1;           // -1: the destination was unknown; the transition never fires
  std::vector<TransitionCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1;                // normalized time of the source state
  float duration = 0;                // crossfade, in seconds; 0 switches at once
  float offset = 0;                  // normalized time the destination starts at
  bool canTransitionToSelf = false;  // any-state transitions only
  // Triggers cleared when the transition is taken, besides those its conditions use: a panel's
  // entry clears an "in" fired again while it was already entering.
  std::vector<int> resetTriggers;

  // Builders. A parameter named here that the controller lacks is declared with the kind the
  // condition implies (a trigger, a bool, a float or an int).
  AnimatorTransition& onTrigger(std::string_view parameter);
  AnimatorTransition& ifTrue(std::string_view parameter);
  AnimatorTransition& ifFalse(std::string_view parameter);
  AnimatorTransition& greater(std::string_view parameter, float threshold);
  AnimatorTransition& less(std::string_view parameter, float threshold);
  AnimatorTransition& equals(std::string_view parameter, int value);
  AnimatorTransition& notEqual(std::string_view parameter, int value);
  AnimatorTransition& withExitTime(float normalized = 1);
  AnimatorTransition& withDuration(float seconds);
  AnimatorTransition& withOffset(float normalized);
  AnimatorTransition& allowSelf(bool allow = true);
  AnimatorTransition& resets(std::string_view trigger);

 private:
  friend class AnimatorController;
  AnimatorTransition& add(ConditionMode mode, std::string_view parameter, ParameterType implied,
                          float threshold);
  AnimatorController* owner_ = nullptr;
};

struct AnimatorState {
  std::string name;
  ClipPtr clip;  // may be empty: the state writes nothing and counts time over one second
  float speed = 1;

  bool loop() const { return clip && clip->loop; }
  // Seconds of one pass; an empty state (or a clip of no length) counts as one second, so that
  // exit times on it still mean something.
  float length() const { return clip && clip->length > 0 ? clip->length : 1.0f; }
};

struct AnimatorLayer {
  std::string name;
  float weight = 1;  // overrides the layers below by this much; the first layer always counts fully
  int defaultState = -1;                       // the first state added, unless set
  std::deque<AnimatorState> states;            // a deque, so references handed out stay valid
  std::deque<AnimatorTransition> transitions;  // in the order they are tried

  int stateIndex(std::string_view name) const;
};

class AnimatorController {
 public:
  explicit AnimatorController(std::string name = "Controller");
  AnimatorController(const AnimatorController&) = delete;
  AnimatorController& operator=(const AnimatorController&) = delete;

  std::string name;

  // ---- parameters (declaring a name twice returns the first declaration)
  int addParameter(AnimatorParameter parameter);
  int addTrigger(std::string name);
  int addBool(std::string name, bool defaultValue = false);
  int addFloat(std::string name, float defaultValue = 0);
  int addInt(std::string name, int defaultValue = 0);
  int parameterIndex(std::string_view name) const;
  const std::vector<AnimatorParameter>& parameters() const { return parameters_; }

  // ---- layers (layer 0 exists from the start)
  int addLayer(std::string name, float weight = 1);
  int layerCount() const { return static_cast<int>(layers_.size()); }
  AnimatorLayer& layer(int index) { return layers_.at(static_cast<std::size_t>(index)); }
  const AnimatorLayer& layer(int index) const {
    return layers_.at(static_cast<std::size_t>(index));
  }

  // ---- states and transitions; an unknown state name is logged once and gives an inert transition
  AnimatorState& addState(std::string name, ClipPtr clip = nullptr, int layer = 0);
  AnimatorTransition& addTransition(std::string_view from, std::string_view to, int layer = 0);
  AnimatorTransition& addAnyStateTransition(std::string_view to, int layer = 0);
  bool setDefaultState(std::string_view name, int layer = 0);

 private:
  AnimatorLayer* layerOrNull(int index);
  AnimatorTransition& newTransition(AnimatorLayer& layer, int from, std::string_view to);

  std::vector<AnimatorParameter> parameters_;
  std::deque<AnimatorLayer> layers_;
};

using ControllerPtr = std::shared_ptr<AnimatorController>;

}  // namespace cb
