/*
 * Walks a scene's mesh renderers and drops the lists of meshes waiting for it, both after building
 * and after loading.
 */
#include "engine/render/mesh_release_system.hpp"

#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/render/mesh_renderer.hpp"

namespace cb {

namespace {
void release(Scene& scene) {
  scene.forEach([](SceneObject& o) {
    for (MeshRenderer* r : o.getAll<MeshRenderer>()) {
      Mesh* m = r->mesh.get();
      // A mesh shared by several renderers is released at the first; the rest find it already
      // done.
      if (m && m->awaitsRelease()) m->releaseCpuCopy();
    }
  });
}
}  // namespace

std::vector<SceneStage> MeshReleaseSystem::sceneBuilt(Scene& scene) {
  release(scene);
  return {};
}

void MeshReleaseSystem::sceneLoaded(Scene& scene) { release(scene); }

}  // namespace cb
