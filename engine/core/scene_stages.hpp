#pragma once
// A scene built in stages. A staged builder is called once when the load begins, with the new
// scene, and returns the stages that build it; the stages share what they make through their
// captures. Behind a loading overlay the stages run over several frames (one per frame, or as many
// as a frame's time budget allows) and the progress figure rises with the weight of the stages run.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace cb {

class Scene;

struct SceneStage {
  std::string name;
  // The stage's share of the load (its measured time, roughly); progress counts these.
  double weight = 1;
  std::function<void()> run;
};

struct StagedScene {
  std::vector<SceneStage> stages;
  // After the last stage comes the "Wake". It begins with every awake of the scene's behaviours;
  // the engine's systems then set the scene up in stages of their own (EngineSystem::sceneBuilt:
  // the navigation meshes); it ends with onEnable and the scene becoming the active one. Staged,
  // the systems' stages run one a frame between the two, and the end has a frame of its own.
  double wakeWeight = 0;
  // What the systems' set-up is expected to weigh until they say. Once their stages are known,
  // they and the wake share what is left of the progress by their own weights, so the figure
  // never goes back.
  double setUpWeight = 0;
};

using StagedSceneBuilder = std::function<StagedScene(Scene&)>;

// Where a load stands: the scene being built, the step it runs next and the share done (0..1).
struct SceneLoadStatus {
  std::string scene;
  std::string nextStage;  // a stage's name (the systems' too), then "Wake"
  std::size_t stagesDone = 0;
  std::size_t stageCount = 0;  // grows by the systems' stages once the build has run
  double progress = 0;
};

}  // namespace cb
