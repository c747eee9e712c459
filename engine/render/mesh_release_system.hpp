#pragma once
// For runs with no renderer: once a scene's objects are built, the meshes marked
// releaseAfterUpload drop their vertex and index lists straight away (bounds and submeshes stay),
// since nothing will ever upload them and nothing else reads them. That is before the systems'
// own set-up of the scene (the navigation builds), so the city is not held during it. A run that
// draws leaves this to the renderer, which drops each copy after its upload.

#include "engine/core/engine_system.hpp"

namespace cb {

class MeshReleaseSystem : public EngineSystem {
 public:
  std::vector<SceneStage> sceneBuilt(Scene& scene) override;
  // Again for anything made while the scene's set-up ran.
  void sceneLoaded(Scene& scene) override;
};

}  // namespace cb
