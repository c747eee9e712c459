/*
 * Works out a renderer's world matrix, normal matrix and world box on demand and caches them
 * together. The accessors pass through one check of version numbers, so a mesh edited in place is
 * noticed only once its version is raised.
 */
#include "engine/render/mesh_renderer.hpp"

#include "engine/core/scene_object.hpp"

namespace cb {

const MaterialPtr& MeshRenderer::material() const {
  // Gives the returned reference something lasting to point at when there are no materials.
  static const MaterialPtr none;
  return materials.empty() ? none : materials.front();
}

void MeshRenderer::setMaterial(MaterialPtr m) {
  if (materials.empty()) materials.push_back(std::move(m));
  else materials.front() = std::move(m);
}

const MeshRenderer::Cache& MeshRenderer::refreshed() const {
  const SceneObject& o = object();
  bool poseChanged = !cache_.valid || cache_.poseVersion != o.poseVersion();
  // The pointer is compared as well as the version, since two different meshes may both be at
  // version 1.
  bool meshChanged =
      !cache_.valid || cache_.mesh != mesh.get() || (mesh && cache_.meshVersion != mesh->version);
  if (!poseChanged && !meshChanged) return cache_;
  if (poseChanged) {
    cache_.world = o.localToWorld();
    cache_.normal = glm::transpose(glm::inverse(glm::mat3(cache_.world)));
    cache_.poseVersion = o.poseVersion();
  }
  cache_.mesh = mesh.get();
  cache_.meshVersion = mesh ? mesh->version : 0;
  // The box depends on pose and mesh alike, so either change recomputes it, while the matrices are
  // left alone when only the mesh changed.
  cache_.bounds = mesh ? mesh->bounds.transformed(cache_.world) : Bounds{};
  cache_.valid = true;
  return cache_;
}

void MeshRenderer::describe(Fields& f) {
  f.field("color", color);
  f.field("drawDistance", drawDistance);
  f.field("drawFrom", drawFrom);
  f.field("onlyWhileGlowing", onlyWhileGlowing);
  ListAccess access{
      [this] { return materials.size(); }, [this](std::size_t n) { materials.resize(n); },
      [this](std::size_t i, Fields& inner) {
        // An empty slot shows default values; what is written to it goes nowhere.
        Material unset;
        inner.field("[" + std::to_string(i) + "]", materials[i] ? *materials[i] : unset);
      }};
  f.list("materials", access);
}

// Versions are not raised, so call this before world boxes are cached; recalculating one form's
// bounds later undoes the sharing.
void shareBounds(std::initializer_list<Mesh*> forms) {
  Bounds all;
  for (const Mesh* m : forms) {
    // An empty form adds nothing to the union but still receives it.
    if (m->bounds.empty) continue;
    all.encapsulate(m->bounds.min);
    all.encapsulate(m->bounds.max);
  }
  for (Mesh* m : forms) m->bounds = all;
}

}  // namespace cb
