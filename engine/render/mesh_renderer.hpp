#pragma once
// Draws a mesh at its object's pose with one material per submesh. Renderers sharing a mesh and
// a material are drawn together in one instanced call; `color` tints this renderer alone
// without breaking that (walkers in varied clothes on one shared material).

#include <initializer_list>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/behaviour.hpp"
#include "engine/render/gpu_mesh_link.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/render_registry.hpp"

namespace cb {

class MeshRenderer : public Behaviour {
 public:
  MeshPtr mesh;
  std::vector<MaterialPtr> materials;
  glm::vec4 color{1, 1, 1, 1};
  // Perspective views leave this renderer out once the nearest point of its box is farther from
  // the eye than this many metres (0: any distance), for detail too small to make out from there;
  // a map looking down shows it at any height, its size there does not shrink with distance.
  float drawDistance = 0;
  // The far form of something drawn near by other renderers: perspective views leave this one out
  // until the nearest point of its box is farther than this (0: from any distance). With the same
  // box and the near form's drawDistance equal to it, every frame draws exactly one of the two;
  // maps leave it out altogether and show the near form.
  float drawFrom = 0;
  // Drawn only while the scene's glow is on (RenderSettings::emissionStrength above 0): for what
  // shows nothing but its glow, such as the pools of lamp light laid in the colour of the ground.
  bool onlyWhileGlowing = false;

  MeshRenderer() = default;
  MeshRenderer(MeshPtr m, MaterialPtr material)
      : mesh(std::move(m)), materials{std::move(material)} {}

  const MaterialPtr& material() const;
  void setMaterial(MaterialPtr material);

  // World pose and box, recomputed only when the object moved or the mesh changed.
  const glm::mat4& worldMatrix() const { return refreshed().world; }
  const glm::mat3& normalMatrix() const { return refreshed().normal; }
  const Bounds& worldBounds() const { return refreshed().bounds; }
  // The renderer's shortcut to this renderer's mesh on the GPU.
  GpuMeshLink& gpuLink() const { return gpuLink_; }

  void describe(Fields& f) override;
  void onEnable() override { RenderRegistry::get().meshRenderers.add(this); }
  void onDisable() override { RenderRegistry::get().meshRenderers.remove(this); }
  // Never left listed, even if destroyed without being disabled first.
  ~MeshRenderer() override { RenderRegistry::get().meshRenderers.remove(this); }

 private:
  template <class>
  friend class RegistryList;
  struct Cache {
    std::uint64_t poseVersion = 0;
    const Mesh* mesh = nullptr;
    std::uint64_t meshVersion = 0;
    bool valid = false;
    glm::mat4 world{1.0f};
    glm::mat3 normal{1.0f};
    Bounds bounds;
    Cache() = default;
    Cache(const Cache&) {}
    Cache& operator=(const Cache&) { return *this; }
  };
  const Cache& refreshed() const;

  RegistrySlot registrySlot_;
  mutable Cache cache_;
  mutable GpuMeshLink gpuLink_;
};

// Gives the forms of one thing the box around them all, so that renderers drawing them at the
// same pose measure the same distance and switch between near and far forms in the same frame.
void shareBounds(std::initializer_list<Mesh*> forms);

}  // namespace cb
