#pragma once
// Meshes on the GPU, uploaded when first drawn and again whenever their version moves on.
// Entries whose mesh is gone (or unused for a while) are deleted by sweep().
//
// Meshes that are not rebuilt every frame share big vertex and index buffers (pages) behind one
// vertex array, their indices counted from the page's first vertex: draws of different meshes in
// one page need no change of vertex array, which a software driver re-validates at every draw.
// Dynamic meshes and ones too big for a page keep buffers of their own.

#include "engine/render/gl/gl_api.hpp"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/handle.hpp"
#include "engine/render/gpu_mesh_link.hpp"
#include "engine/render/mesh.hpp"

namespace cb::gl {

// 32 bytes: the normal packed in 10-bit signed parts, colour and emission in bytes (a third less
// to store and to fetch per vertex than floats; the faces are flat and the colours are bytes on
// screen anyway). Texture coordinates stay floats: road stripes tile far past half precision.
struct GpuVertex {
  float position[3];
  std::uint32_t normal;  // GL_INT_2_10_10_10_REV, x in the low bits
  float uv[2];
  std::uint8_t color[4];
  std::uint8_t emission[4];  // the first byte; the rest keeps the vertex 4-byte aligned
};
static_assert(sizeof(GpuVertex) == 32);

// Per instance: the model matrix and the renderer's tint (the shader derives the normal matrix).
struct InstanceData {
  float model[16];
  float tint[4];
};

// Vertex attribute locations shared with the scene shader.
enum : GLuint {
  kAttrPosition = 0,
  kAttrNormal,
  kAttrUv,
  kAttrColor,
  kAttrEmission,
  kAttrModel0 = 5,
  kAttrTint = 9
};

using cb::GpuMeshLink;

struct GpuMesh {
  GLuint vao = 0, vertexBuffer = 0, indexBuffer = 0;  // its page's where it has one
  int page = -1;                                      // -1: buffers of its own
  std::uint32_t baseVertex = 0, indexStart = 0;       // where it starts in its buffers
  std::weak_ptr<const Mesh> owner;
  std::uint64_t version = 0;
  std::size_t vertexBytes = 0, indexBytes = 0;
  std::int64_t lastUsedFrame = 0;
  bool drawable = false;
};

class GlMeshCache {
 public:
  GlMeshCache();
  ~GlMeshCache();
  GlMeshCache(const GlMeshCache&) = delete;
  GlMeshCache& operator=(const GlMeshCache&) = delete;

  // The GPU copy, up to date; null when the mesh cannot be drawn (logged once per `who`).
  // With a link, a mesh found unchanged since the link was last set skips the lookup.
  const GpuMesh* get(const std::shared_ptr<const Mesh>& mesh, std::int64_t frame, HandleId who,
                     int& uploads, GpuMeshLink* link = nullptr);
  // Points the instance attributes of the bound vertex array at `byteOffset` into `buffer`.
  static void bindInstances(GLuint buffer, std::size_t byteOffset);
  // Entries whose mesh is gone are deleted; unused ones too, unless their mesh dropped its CPU
  // copy (the GPU one is then the only one).
  void sweep(std::int64_t frame);
  // Positions, colours and indices of an uploaded mesh read back from its buffers (for
  // measuring, where the CPU copy was dropped); false when it is not on the GPU.
  bool readBack(const Mesh& mesh, Mesh& out) const;
  std::size_t size() const { return meshes_.size(); }
  // Bytes of vertex and index buffers held now (kept as a running total; pages count whole).
  std::size_t bytes() const { return bytes_; }
  // Shared pages held now.
  std::size_t pages() const;
  // Moves on whenever the cache may have changed GL bindings (uploads, deleted vertex arrays).
  std::uint64_t bindingsTouched() const { return bindingsTouched_; }

 private:
  struct Page;
  void upload(GpuMesh& g, const Mesh& m);
  bool placeInPage(GpuMesh& g, std::uint32_t vertices, std::uint32_t indices);
  void release(GpuMesh& g);
  void releaseBuffers(GpuMesh& g);
  std::unordered_map<const Mesh*, GpuMesh> meshes_;
  std::vector<std::unique_ptr<Page>> pages_;  // null where a page was emptied and deleted
  std::vector<GpuVertex> scratch_;
  std::vector<std::uint32_t> indexScratch_;
  std::size_t bytes_ = 0;
  std::uint64_t bindingsTouched_ = 0;
  // Moves on whenever an entry is erased, so no link can lead to a freed entry.
  std::uint64_t epoch_ = 1;
};

}  // namespace cb::gl
