#pragma once
// The animator: plays an AnimatorController on its object. Parameters (triggers, bools, floats,
// ints) steer the controller's transitions; each layer plays one state (or fades between two);
// the states' clips key properties of the object and of objects below it; animation events call
// named operations on the behaviours of the animator's own object.
//
// Each pass (AnimatorSystem, once a frame, in scaled or real time as `updateMode` says): a state
// entered by play() or on enable raises its events at its start time; every layer's time moves
// on by dt × speed × state speed, raising the events crossed; then the first transition whose
// conditions hold is taken (the state entered raises its events at its start time); then the
// clips are written to their targets; then the events raised are called, in order.
//
// Normalized time is 0 at a state's start and 1 at its end; it keeps growing past 1, for looping
// states too (the whole part counts the loops). While a layer fades from one state to another,
// the current state is the one faded to. An event fires once each time the state's time passes
// its time: at 0 on entering, at the clip's length at the end of a clip that does not loop, and
// again on every loop of one that does.

#include <memory>
#include <string>
#include <string_view>

#include "engine/anim/animator_controller.hpp"
#include "engine/core/behaviour.hpp"

namespace cb {

class AnimatorSystem;

enum class AnimatorUpdateMode { Scaled, RealTime };

struct AnimatorStateInfo {
  std::string_view name;  // empty when the layer has no state
  int stateIndex = -1;
  float normalizedTime = 0;
  float length = 0;  // seconds of one pass
  float speed = 1;   // the state's speed times the animator's
  bool loop = false;
  bool isName(std::string_view n) const { return stateIndex >= 0 && name == n; }
};

class Animator : public Behaviour {
 public:
  Animator();
  explicit Animator(ControllerPtr controller, AnimatorUpdateMode mode = AnimatorUpdateMode::Scaled);
  // A copy keeps the configuration, not the playing state: it starts afresh when enabled.
  Animator(const Animator& other);
  ~Animator() override;

  // ---- configuration
  ControllerPtr controller;  // may be changed at any time; the animator then starts over
  AnimatorUpdateMode updateMode = AnimatorUpdateMode::Scaled;
  float speed = 1;
  // When set, disabling keeps the states, times and parameters; otherwise enabling starts again
  // from the default states with the parameters at their defaults.
  bool keepStateOnDisable = false;

  // ---- parameters; an unknown name is logged once and otherwise ignored
  void setTrigger(const std::string& name);
  void resetTrigger(const std::string& name);
  void setBool(const std::string& name, bool value);
  void setFloat(const std::string& name, float value);
  void setInteger(const std::string& name, int value);
  bool getTrigger(const std::string& name) const;
  bool getBool(const std::string& name) const;
  float getFloat(const std::string& name) const;
  int getInteger(const std::string& name) const;
  bool hasParameter(std::string_view name) const;

  // ---- states
  // Jumps at once to a state (layer -1 means 0), at a normalized time, ending any fade.
  void play(std::string_view stateName, int layer = -1, float normalizedTime = 0);
  // Fades to a state over `duration` seconds from wherever the layer is.
  void crossFade(std::string_view stateName, float duration, int layer = -1,
                 float normalizedTime = 0);
  AnimatorStateInfo currentStateInfo(int layer = 0) const;
  // The state being faded from; no state (stateIndex -1) when the layer is not fading.
  AnimatorStateInfo previousStateInfo(int layer = 0) const;
  bool isInTransition(int layer = 0) const;
  int layerCount() const;

  // Looks for every animated property's target again (after objects below were replaced).
  void rebind();

  // ---- behaviour
  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  void describe(Fields& f) override;
  void operations(Operations& ops) override;

  // One pass over `dt` seconds, as described above; the AnimatorSystem calls it once a frame.
  void advance(double dt);

 private:
  friend class AnimatorSystem;
  struct Runtime;
  Runtime& runtime() const;
  // Starts over from the default states when the controller is not the one the state belongs to.
  Runtime& bound() const;
  int parameter(std::string_view name) const;
  int layerIndex(int layer, std::string_view use) const;
  void setRegistered(bool on);
  void advanceLayer(int layer, double dt);
  void fireEvents();
  void playOperation(const std::string& stateName) { play(stateName); }

  mutable std::unique_ptr<Runtime> runtime_;
  AnimatorSystem* system_ = nullptr;
};

}  // namespace cb
