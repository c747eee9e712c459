#pragma once
// A service of the engine that takes part in the frame (physics, animators, UI, drawing). The
// engine calls its phases in the documented order; the default of each is to do nothing.

#include <vector>

#include "engine/core/scene_stages.hpp"

namespace cb {

class Scene;
class SceneObject;

class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void input() {}
  virtual void physicsStep(double /*dt*/) {}
  // Trigger and collision events of the step just taken.
  virtual void physicsEvents() {}
  virtual void animate(double /*scaledDt*/) {}
  virtual void animateRealTime(double /*realDt*/) {}
  virtual void draw() {}
  // A new scene exists and is about to be built (its objects are not there yet).
  virtual void sceneLoading(Scene&) {}
  // Every stage of the scene's build has run and its behaviours have had awake, not yet onEnable
  // nor any frame; it is the active scene while this and the stages returned run. The system's
  // own set-up of the scene (the navigation meshes), as stages the load runs before the wake
  // ends: behind a loading overlay one a frame, so the loading bar moves on through them.
  virtual std::vector<SceneStage> sceneBuilt(Scene&) { return {}; }
  // The scene is built and its behaviours are awake.
  virtual void sceneLoaded(Scene&) {}
  // The scene's behaviours are about to be disabled and destroyed.
  virtual void sceneUnloading(Scene&) {}
};

}  // namespace cb
