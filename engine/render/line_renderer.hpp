#pragma once
// A flat ribbon through world points, facing up, laid on the road (the route line). Texture
// coordinates: u runs across (0 on the left, 1 on the right), v along the line in metres, so a
// material's textureScale.y is repeats per metre and scrolling textureOffset.y moves the stripes.

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/behaviour.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/render_registry.hpp"

namespace cb {

class LineRenderer : public Behaviour {
 public:
  std::vector<glm::vec3> points;  // world space
  float width = 1.0f;
  MaterialPtr material;
  glm::vec4 color{1, 1, 1, 1};

  // The ribbon for the current points and width, rebuilt only when they changed; null with
  // fewer than two distinct points.
  const MeshPtr& ribbon() const;
  float length() const;

  void describe(Fields& f) override;
  void onEnable() override { RenderRegistry::get().lines.add(this); }
  void onDisable() override { RenderRegistry::get().lines.remove(this); }
  // Never left listed, even if destroyed without being disabled first.
  ~LineRenderer() override { RenderRegistry::get().lines.remove(this); }

 private:
  template <class>
  friend class RegistryList;
  struct Built {
    std::vector<glm::vec3> points;
    float width = -1;
    MeshPtr mesh;
    Built() = default;
    Built(const Built&) {}
    Built& operator=(const Built&) { return *this; }
  };
  RegistrySlot registrySlot_;
  mutable Built built_;
};

// The ribbon itself, for tests and for baking painted lines into a road mesh.
Mesh buildRibbon(const std::vector<glm::vec3>& points, float width);

}  // namespace cb
