#pragma once
// For runs with no renderer: once a scene is built, the meshes marked releaseAfterUpload drop
// their vertex and index lists straight away (bounds and submeshes stay), since nothing will ever
// upload them and nothing else reads them. A run that draws leaves this to the renderer, which
// drops each copy after its upload.

#include "engine/core/engine_system.hpp"

namespace cb {

class MeshReleaseSystem : public EngineSystem {
 public:
  void sceneLoaded(Scene& scene) override;
};

}  // namespace cb
