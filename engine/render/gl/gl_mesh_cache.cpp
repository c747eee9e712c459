/*
 * Keeps GPU copies of meshes, keyed by the mesh's address and checked against its owner and
 * version. get() is the way in: it returns the stored copy or has upload() pack the vertices and
 * write them either into a range of a shared page or into buffers of the mesh's own. sweep() later
 * drops entries whose mesh has died or gone unused, and the ranges they held go back to their
 * page. The running byte total, the binding counter and the link epoch must be kept in step
 * wherever buffers or entries come and go. Everything that touches buffers, the destructor
 * included, needs the GL context current.
 */
#include "engine/render/gl/gl_mesh_cache.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/render/range_allocator.hpp"
#include "engine/render/render_registry.hpp"

namespace cb::gl {

namespace {
// Unused meshes are kept this many frames before their buffers go (a minimap mesh out of view).
constexpr std::int64_t kKeepUnusedFrames = 600;
// Staging memory above this is freed after an upload: 8192 vertices of 32 bytes, or 65536 indices.
constexpr std::size_t kKeepScratchBytes = 256 * 1024;
// A page: 4 MB of vertices and 2 MB of indices; a mesh of up to half of either goes in one.
constexpr std::uint32_t kPageVertices = 1u << 17;
constexpr std::uint32_t kPageIndices = 1u << 19;

// The scene shader's attributes over a vertex buffer of GpuVertex, into the bound vertex array.
void pointAttributes(GLuint vertexBuffer, GLuint indexBuffer) {
  // Order matters: the index buffer binding is stored in the bound vertex array, and each
  // glVertexAttribPointer call captures the buffer bound to GL_ARRAY_BUFFER at that moment.
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
  struct Attribute {
    GLuint location;
    GLint size;
    GLenum type;
    GLboolean normalized;
    std::size_t offset;
  };
  const Attribute attributes[] = {
      {kAttrPosition, 3, GL_FLOAT, GL_FALSE, offsetof(GpuVertex, position)},
      {kAttrNormal, 4, GL_INT_2_10_10_10_REV, GL_TRUE, offsetof(GpuVertex, normal)},
      {kAttrUv, 2, GL_FLOAT, GL_FALSE, offsetof(GpuVertex, uv)},
      {kAttrColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(GpuVertex, color)},
      {kAttrEmission, 1, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(GpuVertex, emission)}};
  for (const Attribute& a : attributes) {
    glEnableVertexAttribArray(a.location);
    glVertexAttribPointer(a.location, a.size, a.type, a.normalized,
                          static_cast<GLsizei>(sizeof(GpuVertex)),
                          reinterpret_cast<const void*>(a.offset));
  }
  // Four matrix columns and the tint (locations 5 to 9) advance once per instance. Their pointers
  // are left for bindInstances to set before a draw.
  for (GLuint a = kAttrModel0; a <= kAttrTint; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
}

std::uint8_t unorm(float v) {
  return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// A unit vector as GL_INT_2_10_10_10_REV, read back normalized (x / 511).
std::uint32_t packNormal(const glm::vec3& n) {
  auto part = [](float v) {
    // The mask keeps the low ten bits in two's complement: 1 becomes 511, and -1 becomes -511,
    // stored as 513. The top two bits of the packed word stay 0.
    auto i = static_cast<std::int32_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 511.0f));
    return static_cast<std::uint32_t>(i) & 0x3FFu;
  };
  return part(n.x) | (part(n.y) << 10) | (part(n.z) << 20);
}
// A vertex array and the two buffers behind it, given back to GL.
void deleteArrays(GLuint vao, GLuint vertexBuffer, GLuint indexBuffer) {
  glDeleteVertexArrays(1, &vao);
  const GLuint buffers[] = {vertexBuffer, indexBuffer};
  glDeleteBuffers(2, buffers);
}

}  // namespace

// A page owns GL objects but does not delete them itself; releaseBuffers does that when the last
// range is given back. The allocators count vertices and indices, not bytes.
struct GlMeshCache::Page {
  GLuint vao = 0, vertexBuffer = 0, indexBuffer = 0;
  RangeAllocator vertices{kPageVertices}, indices{kPageIndices};
  static constexpr std::size_t kBytes =
      kPageVertices * sizeof(GpuVertex) + kPageIndices * sizeof(std::uint32_t);
};

GlMeshCache::GlMeshCache() = default;

GlMeshCache::~GlMeshCache() {
  for (auto& [key, g] : meshes_) release(g);
}

std::size_t GlMeshCache::pages() const {
  return static_cast<std::size_t>(
      std::count_if(pages_.begin(), pages_.end(), [](const auto& p) { return p != nullptr; }));
}

// Also forgets the owner and version, so the entry is as good as new; releaseBuffers alone keeps
// them for an upload in progress.
void GlMeshCache::release(GpuMesh& g) {
  releaseBuffers(g);
  g = GpuMesh{};
}

void GlMeshCache::releaseBuffers(GpuMesh& g) {
  if (g.page >= 0) {
    std::unique_ptr<Page>& page = pages_[static_cast<std::size_t>(g.page)];
    page->vertices.give(g.baseVertex, static_cast<std::uint32_t>(g.vertexBytes / sizeof(GpuVertex)));
    page->indices.give(g.indexStart,
                       static_cast<std::uint32_t>(g.indexBytes / sizeof(std::uint32_t)));
    // An emptied page goes at once, but its slot stays as null: other entries hold page numbers,
    // which must not shift.
    if (page->vertices.empty() && page->indices.empty()) {
      deleteArrays(page->vao, page->vertexBuffer, page->indexBuffer);
      bytes_ -= Page::kBytes;
      page.reset();
      ++bindingsTouched_;
    }
  } else if (g.vao) {
    // Only buffers of the mesh's own are counted by mesh; a page was counted whole when it was
    // made.
    bytes_ -= g.vertexBytes + g.indexBytes;
    deleteArrays(g.vao, g.vertexBuffer, g.indexBuffer);
    ++bindingsTouched_;
  }
  g.vao = g.vertexBuffer = g.indexBuffer = 0;
  g.page = -1;
  g.baseVertex = g.indexStart = 0;
  g.vertexBytes = g.indexBytes = 0;
}

// First fit over the existing pages, then a new page. The caller must ask for no more than a page
// holds, and must have released the entry's old range, since the fields are overwritten here.
bool GlMeshCache::placeInPage(GpuMesh& g, std::uint32_t vertices, std::uint32_t indices) {
  auto tryPage = [&](std::size_t i) {
    Page& p = *pages_[i];
    std::optional<std::uint32_t> v = p.vertices.take(vertices);
    if (!v) return false;
    std::optional<std::uint32_t> ix = p.indices.take(indices);
    if (!ix) {
      // Both ranges or neither: without this the vertex range would stay taken with no entry to
      // give it back.
      p.vertices.give(*v, vertices);
      return false;
    }
    g.page = static_cast<int>(i);
    g.vao = p.vao, g.vertexBuffer = p.vertexBuffer, g.indexBuffer = p.indexBuffer;
    g.baseVertex = *v, g.indexStart = *ix;
    g.vertexBytes = vertices * sizeof(GpuVertex);
    g.indexBytes = indices * sizeof(std::uint32_t);
    return true;
  };
  for (std::size_t i = 0; i < pages_.size(); ++i)
    if (pages_[i] && tryPage(i)) return true;
  auto page = std::make_unique<Page>();
  glGenVertexArrays(1, &page->vao);
  glGenBuffers(1, &page->vertexBuffer);
  glGenBuffers(1, &page->indexBuffer);
  glBindVertexArray(page->vao);
  pointAttributes(page->vertexBuffer, page->indexBuffer);
  // Null data only reserves the store; upload() fills each mesh's range later.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kPageVertices * sizeof(GpuVertex)), nullptr,
               GL_STATIC_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(kPageIndices * sizeof(std::uint32_t)), nullptr,
               GL_STATIC_DRAW);
  glBindVertexArray(0);
  bytes_ += Page::kBytes;
  // Reuse the slot of a deleted page before growing the list.
  auto slot = std::find(pages_.begin(), pages_.end(), nullptr);
  if (slot == pages_.end()) slot = pages_.insert(pages_.end(), nullptr);
  *slot = std::move(page);
  return tryPage(static_cast<std::size_t>(slot - pages_.begin()));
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
  // Entry addresses in an unordered_map survive rehashing, so a link goes bad only through an
  // erase, which moves the epoch on. The epoch must be compared before the entry is touched.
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
  // A new version of the same mesh keeps its buffers, so upload() can overwrite them when the
  // sizes match. Another mesh at this address starts from an empty entry.
  if (!same || g.version != mesh->version) {
    if (!same) {
      release(g);
      g.owner = mesh;
    }
    // Stored even when the mesh turns out not to be drawable, so a bad mesh is examined again only
    // once its version changes.
    g.version = mesh->version;
    std::string why = mesh->released ? "its CPU copy was dropped before it was uploaded"
                                     : mesh->problem();
    g.drawable = why.empty();
    if (g.drawable) {
      upload(g, *mesh);
      // An empty mesh is skipped without a log line; the text must match what Mesh::problem()
      // returns.
      ++uploads;
    } else if (why != "no triangles") {
      logRenderProblemOnce(who, "mesh '" + mesh->name + "' cannot be drawn: " + why);
    }
  }
  g.lastUsedFrame = frame;
  return g.drawable ? &g : nullptr;
}

// Packs the mesh into scratch_, then writes it to the GPU. Normals must be as many as positions;
// absent texture coordinates become 0, absent colours white and absent emission 0.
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
  ++bindingsTouched_;
  const auto vertices = static_cast<std::uint32_t>(n);
  const auto indices = static_cast<std::uint32_t>(m.indices.size());
  std::size_t vb = n * sizeof(GpuVertex), ib = m.indices.size() * sizeof(std::uint32_t);
  // At most 65536 vertices and 262144 indices, half a page each, so a fresh page is sure to have
  // room.
  const bool shared = !m.dynamic && vertices <= kPageVertices / 2 && indices <= kPageIndices / 2;
  if (shared) {
    // A page's vertex array stays as it is: the data goes in through the copy target.
    const bool inPlace = g.page >= 0 && g.vertexBytes == vb && g.indexBytes == ib;
    if (!inPlace) {
      // Giving the old range back first lets the new one reuse that space. This also drops buffers
      // of its own when a mesh stops being dynamic.
      releaseBuffers(g);
      if (!placeInPage(g, vertices, indices)) return;
    }
    indexScratch_.resize(indices);
    // OpenGL ES 3.0 has no draw call with a base vertex, so the offset is added here: index 2 of a
    // mesh starting at vertex 1000 is stored as 1002.
    for (std::size_t i = 0; i < indices; ++i) indexScratch_[i] = m.indices[i] + g.baseVertex;
    glBindBuffer(GL_COPY_WRITE_BUFFER, g.vertexBuffer);
    glBufferSubData(GL_COPY_WRITE_BUFFER, static_cast<GLintptr>(g.baseVertex * sizeof(GpuVertex)),
                    static_cast<GLsizeiptr>(vb), scratch_.data());
    glBindBuffer(GL_COPY_WRITE_BUFFER, g.indexBuffer);
    glBufferSubData(GL_COPY_WRITE_BUFFER,
                    static_cast<GLintptr>(g.indexStart * sizeof(std::uint32_t)),
                    static_cast<GLsizeiptr>(ib), indexScratch_.data());
    glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
    if (indexScratch_.capacity() * sizeof(std::uint32_t) > kKeepScratchBytes) {
      indexScratch_.clear();
      indexScratch_.shrink_to_fit();
    }
  } else {
    // A mesh that became dynamic or outgrew the limit leaves its page. This clears g.vao, so the
    // code below makes new buffers and does not write over the page's.
    if (g.page >= 0) releaseBuffers(g);
    GLenum usage = m.dynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW;
    if (!g.vao) {
      glGenVertexArrays(1, &g.vao);
      glGenBuffers(1, &g.vertexBuffer);
      glGenBuffers(1, &g.indexBuffer);
      glBindVertexArray(g.vao);
      pointAttributes(g.vertexBuffer, g.indexBuffer);
    } else {
      // Binding the vertex array brings its index buffer back with it, but not GL_ARRAY_BUFFER,
      // which has to be bound by hand.
      glBindVertexArray(g.vao);
      glBindBuffer(GL_ARRAY_BUFFER, g.vertexBuffer);
    }
    // Same size: overwrite in place; otherwise a fresh store.
    if (vb == g.vertexBytes) {
      glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vb), scratch_.data());
    } else {
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vb), scratch_.data(), usage);
      // The difference may wrap when the mesh shrinks, and the unsigned sum still comes out right:
      // a total of 1000 going from 640 to 320 bytes gives 680.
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
  }
  // The staging copy of a big mesh (the city's baked blocks) is not kept for the next upload,
  // which is usually a small dynamic mesh.
  if (scratch_.capacity() * sizeof(GpuVertex) > kKeepScratchBytes) {
    scratch_.clear();
    scratch_.shrink_to_fit();
  }
}

// Fills positions, colours and indices only. Use `out` only when this returns true.
bool GlMeshCache::readBack(const Mesh& mesh, Mesh& out) const {
  auto it = meshes_.find(&mesh);
  if (it == meshes_.end() || !it->second.drawable) return false;
  const GpuMesh& g = it->second;
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, g.vertexBuffer);
  const auto* v = static_cast<const GpuVertex*>(
      glMapBufferRange(GL_ARRAY_BUFFER, static_cast<GLintptr>(g.baseVertex * sizeof(GpuVertex)),
                       static_cast<GLsizeiptr>(g.vertexBytes), GL_MAP_READ_BIT));
  if (!v) return false;
  std::size_t n = g.vertexBytes / sizeof(GpuVertex);
  out.positions.resize(n);
  out.colors.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    out.positions[i] = {v[i].position[0], v[i].position[1], v[i].position[2]};
    out.colors[i] = glm::vec4(v[i].color[0], v[i].color[1], v[i].color[2], v[i].color[3]) / 255.0f;
  }
  glUnmapBuffer(GL_ARRAY_BUFFER);
  // The index buffer is mapped through GL_ARRAY_BUFFER, which leaves the index binding of vertex
  // arrays alone.
  glBindBuffer(GL_ARRAY_BUFFER, g.indexBuffer);
  const auto* idx = static_cast<const std::uint32_t*>(glMapBufferRange(
      GL_ARRAY_BUFFER, static_cast<GLintptr>(g.indexStart * sizeof(std::uint32_t)),
      static_cast<GLsizeiptr>(g.indexBytes), GL_MAP_READ_BIT));
  if (!idx) return false;
  out.indices.resize(g.indexBytes / sizeof(std::uint32_t));
  // Takes off what upload() added, so 1002 in a page becomes the mesh's own 2 again. For buffers
  // of its own baseVertex is 0.
  for (std::size_t i = 0; i < out.indices.size(); ++i) out.indices[i] = idx[i] - g.baseVertex;
  glUnmapBuffer(GL_ARRAY_BUFFER);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  return true;
}

// Changes the bound vertex array, so bind the mesh's first. The start of a batch goes into the
// pointers: with 80 byte instances, the one at index 2 starts at byte 160, and its matrix column 1
// at 176.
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
    // Strictly more than the limit: a mesh last drawn in frame 100 goes in frame 701. A released
    // mesh stays for as long as it lives, since it could not be uploaded again.
    bool stale = owner && frame - it->second.lastUsedFrame > kKeepUnusedFrames && !owner->released;
    if (!owner || stale) {
      release(it->second);
      it = meshes_.erase(it);
      // Links to any entry now fail their epoch check and go through the map once more.
      ++epoch_;
    } else {
      ++it;
    }
  }
}

}  // namespace cb::gl
