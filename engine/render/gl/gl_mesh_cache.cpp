#include "engine/render/gl/gl_mesh_cache.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/render/render_registry.hpp"

namespace cb::gl {

namespace {
// Unused meshes are kept this many frames before their buffers go (a minimap mesh out of view).
constexpr std::int64_t kKeepUnusedFrames = 600;
constexpr std::size_t kKeepScratchBytes = 256 * 1024;

std::uint8_t unorm(float v) {
  return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// A unit vector as GL_INT_2_10_10_10_REV, read back normalized (x / 511).
std::uint32_t packNormal(const glm::vec3& n) {
  auto part = [](float v) {
    auto i = static_cast<std::int32_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 511.0f));
    return static_cast<std::uint32_t>(i) & 0x3FFu;
  };
  return part(n.x) | (part(n.y) << 10) | (part(n.z) << 20);
}
}  // namespace

GlMeshCache::~GlMeshCache() {
  for (auto& [key, g] : meshes_) release(g);
}

void GlMeshCache::release(GpuMesh& g) {
  bytes_ -= g.vertexBytes + g.indexBytes;
  if (g.vao) glDeleteVertexArrays(1, &g.vao);
  if (g.vertexBuffer) glDeleteBuffers(1, &g.vertexBuffer);
  if (g.indexBuffer) glDeleteBuffers(1, &g.indexBuffer);
  g = GpuMesh{};
}

namespace {
// The entry's weak reference keeps its mesh's control block allocated, so sharing it means the
// entry was made for this very mesh, even where a new mesh took a dead one's address.
bool sameOwner(const std::weak_ptr<const Mesh>& owner, const std::shared_ptr<const Mesh>& mesh) {
  return !owner.expired() && !owner.owner_before(mesh) && !mesh.owner_before(owner);
}
}  // namespace

const GpuMesh* GlMeshCache::get(const std::shared_ptr<const Mesh>& mesh, std::int64_t frame,
                                HandleId who, int& uploads, GpuMeshLink* link) {
  if (!mesh) return nullptr;
  if (link && link->entry && link->epoch == epoch_) {
    auto* linked = static_cast<GpuMesh*>(link->entry);
    if (linked->version == mesh->version && sameOwner(linked->owner, mesh)) {
      linked->lastUsedFrame = frame;
      return linked->drawable ? linked : nullptr;
    }
  }
  GpuMesh& g = meshes_[mesh.get()];
  if (link) *link = {&g, epoch_};
  // The same address may now hold a different mesh than the one uploaded.
  const bool same = sameOwner(g.owner, mesh);
  if (!same || g.version != mesh->version) {
    if (!same) {
      release(g);
      g.owner = mesh;
    }
    g.version = mesh->version;
    std::string why = mesh->released ? "its CPU copy was dropped before it was uploaded"
                                     : mesh->problem();
    g.drawable = why.empty();
    if (g.drawable) {
      upload(g, *mesh);
      ++uploads;
    } else if (why != "no triangles") {
      logRenderProblemOnce(who, "mesh '" + mesh->name + "' cannot be drawn: " + why);
    }
  }
  g.lastUsedFrame = frame;
  return g.drawable ? &g : nullptr;
}

void GlMeshCache::upload(GpuMesh& g, const Mesh& m) {
  std::size_t n = m.positions.size();
  scratch_.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    GpuVertex& v = scratch_[i];
    const glm::vec3& p = m.positions[i];
    const glm::vec3& nr = m.normals[i];
    v.position[0] = p.x, v.position[1] = p.y, v.position[2] = p.z;
    v.normal = packNormal(nr);
    glm::vec2 uv = m.uvs.empty() ? glm::vec2(0) : m.uvs[i];
    v.uv[0] = uv.x, v.uv[1] = uv.y;
    glm::vec4 c = m.colors.empty() ? glm::vec4(1) : m.colors[i];
    v.color[0] = unorm(c.r), v.color[1] = unorm(c.g), v.color[2] = unorm(c.b),
    v.color[3] = unorm(c.a);
    v.emission[0] = m.emission.empty() ? 0 : unorm(m.emission[i]);
    v.emission[1] = v.emission[2] = v.emission[3] = 0;
  }
  GLenum usage = m.dynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW;
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vertexBuffer);
    glGenBuffers(1, &g.indexBuffer);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indexBuffer);
    auto at = [](std::size_t offset) { return reinterpret_cast<const void*>(offset); };
    const auto stride = static_cast<GLsizei>(sizeof(GpuVertex));
    glEnableVertexAttribArray(kAttrPosition);
    glVertexAttribPointer(kAttrPosition, 3, GL_FLOAT, GL_FALSE, stride,
                          at(offsetof(GpuVertex, position)));
    glEnableVertexAttribArray(kAttrNormal);
    glVertexAttribPointer(kAttrNormal, 4, GL_INT_2_10_10_10_REV, GL_TRUE, stride,
                          at(offsetof(GpuVertex, normal)));
    glEnableVertexAttribArray(kAttrUv);
    glVertexAttribPointer(kAttrUv, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(GpuVertex, uv)));
    glEnableVertexAttribArray(kAttrColor);
    glVertexAttribPointer(kAttrColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          at(offsetof(GpuVertex, color)));
    glEnableVertexAttribArray(kAttrEmission);
    glVertexAttribPointer(kAttrEmission, 1, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          at(offsetof(GpuVertex, emission)));
    for (GLuint a = kAttrModel0; a <= kAttrTint; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribDivisor(a, 1);
    }
  } else {
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vertexBuffer);
  }
  std::size_t vb = n * sizeof(GpuVertex), ib = m.indices.size() * sizeof(std::uint32_t);
  // Same size: overwrite in place; otherwise a fresh store.
  if (vb == g.vertexBytes) {
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vb), scratch_.data());
  } else {
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vb), scratch_.data(), usage);
    bytes_ += vb - g.vertexBytes;
    g.vertexBytes = vb;
  }
  if (ib == g.indexBytes) {
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ib), m.indices.data());
  } else {
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(ib), m.indices.data(), usage);
    bytes_ += ib - g.indexBytes;
    g.indexBytes = ib;
  }
  glBindVertexArray(0);
  // The staging copy of a big mesh (the city's baked blocks) is not kept for the next upload,
  // which is usually a small dynamic mesh.
  if (scratch_.capacity() * sizeof(GpuVertex) > kKeepScratchBytes) {
    scratch_.clear();
    scratch_.shrink_to_fit();
  }
}

bool GlMeshCache::readBack(const Mesh& mesh, Mesh& out) const {
  auto it = meshes_.find(&mesh);
  if (it == meshes_.end() || !it->second.drawable) return false;
  const GpuMesh& g = it->second;
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, g.vertexBuffer);
  const auto* v = static_cast<const GpuVertex*>(
      glMapBufferRange(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(g.vertexBytes), GL_MAP_READ_BIT));
  if (!v) return false;
  std::size_t n = g.vertexBytes / sizeof(GpuVertex);
  out.positions.resize(n);
  out.colors.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    out.positions[i] = {v[i].position[0], v[i].position[1], v[i].position[2]};
    out.colors[i] = glm::vec4(v[i].color[0], v[i].color[1], v[i].color[2], v[i].color[3]) / 255.0f;
  }
  glUnmapBuffer(GL_ARRAY_BUFFER);
  glBindBuffer(GL_ARRAY_BUFFER, g.indexBuffer);
  const auto* idx = static_cast<const std::uint32_t*>(
      glMapBufferRange(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(g.indexBytes), GL_MAP_READ_BIT));
  if (!idx) return false;
  out.indices.assign(idx, idx + g.indexBytes / sizeof(std::uint32_t));
  glUnmapBuffer(GL_ARRAY_BUFFER);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  return true;
}

void GlMeshCache::bindInstances(GLuint buffer, std::size_t byteOffset) {
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  const auto stride = static_cast<GLsizei>(sizeof(InstanceData));
  auto at = [&](std::size_t offset) { return reinterpret_cast<const void*>(byteOffset + offset); };
  for (GLuint c = 0; c < 4; ++c)
    glVertexAttribPointer(kAttrModel0 + c, 4, GL_FLOAT, GL_FALSE, stride,
                          at(offsetof(InstanceData, model) + c * 16));
  glVertexAttribPointer(kAttrTint, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(InstanceData, tint)));
}

void GlMeshCache::sweep(std::int64_t frame) {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    auto owner = it->second.owner.lock();
    bool stale = owner && frame - it->second.lastUsedFrame > kKeepUnusedFrames && !owner->released;
    if (!owner || stale) {
      release(it->second);
      it = meshes_.erase(it);
      ++epoch_;
    } else {
      ++it;
    }
  }
}

}  // namespace cb::gl
