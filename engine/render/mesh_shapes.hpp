#pragma once
// Low-poly, flat-shaded shapes centred on the origin (y up), with the given vertex colour.
// Faces carry 0..1 texture coordinates; on side faces v runs up.

#include <glm/glm.hpp>

#include "engine/render/mesh.hpp"

namespace cb {

Mesh makeBox(const glm::vec3& size = {1, 1, 1}, const glm::vec4& color = {1, 1, 1, 1});
// Lies in the xz plane facing +y; `subdivisions` quads along each side.
Mesh makePlane(const glm::vec2& size = {10, 10}, int subdivisions = 1,
               const glm::vec4& color = {1, 1, 1, 1});
// Axis along y.
Mesh makeCylinder(float radius = 0.5f, float height = 1.0f, int segments = 12,
                  const glm::vec4& color = {1, 1, 1, 1});
Mesh makeSphere(float radius = 0.5f, int segments = 12, int rings = 8,
                const glm::vec4& color = {1, 1, 1, 1});
// Axis along y; `height` is the whole length, caps included (at least 2 × radius).
Mesh makeCapsule(float radius = 0.5f, float height = 2.0f, int segments = 10, int capRings = 3,
                 const glm::vec4& color = {1, 1, 1, 1});

}  // namespace cb
