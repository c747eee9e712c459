/*
 * Draws the enabled cameras and the 2D overlays into a frame and brings it to the window with
 * OpenGL. drawFrame() takes one snapshot of the mesh renderers; then, for each camera, collect()
 * culls it into an opaque and a transparent list, batch() sorts these into groups, and
 * drawGroups() submits the opaque ones, with the sky and the transparent ones after them. The
 * lists borrow pointers from the components, so the scene must not change in between. Programs,
 * uniforms and bindings are remembered to save GL calls, so code that changes GL state elsewhere
 * must reset that memory.
 */
#include "engine/render/renderer.hpp"

#include <stb_image_write.h>
#include "engine/render/gl/gl_api.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <glm/gtc/type_ptr.hpp>
#include <limits>
#include <set>
#include <unordered_map>

#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/frustum.hpp"
#include "engine/render/gl/gl_mesh_cache.hpp"
#include "engine/render/gl/gl_overlay.hpp"
#include "engine/render/gl/gl_program.hpp"
#include "engine/render/gl/gl_shaders.hpp"
#include "engine/render/gl/gl_state_cache.hpp"
#include "engine/render/gl/gl_texture_cache.hpp"
#include "engine/render/line_renderer.hpp"
#include "engine/render/mesh_merger.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/render_settings.hpp"
#include "engine/render/view_culling.hpp"

namespace cb {

namespace {

// Frames between two sweeps of the mesh and texture caches: at 60 frames a second, one every five
// seconds.
constexpr std::int64_t kSweepEveryFrames = 300;
// A run of faces counts as behind a perspective camera only when the eye is this far (metres)
// behind all its planes; a map's camera sees a run turned by less than this (cosine) edge-on.
constexpr float kPlaneSlack = 0.01f;
constexpr float kEdgeOn = 2e-3f;
// Ribbons and particle streaks are already in world space. A DrawItem stores pointers to its
// matrices, so these have to outlive the call that makes the item.
const glm::mat4 kIdentity4(1.0f);
const glm::mat3 kIdentity3(1.0f);

// Uniform locations differ from program to program, so each scene program variant keeps its own
// set.
struct SceneUniforms {
  GLint viewProjection, cameraPosition, toSun, sunColor, ambient, emissionStrength, color,
      textureTransform, lit, texture, fogColor, fog, object;
};

// The scene uniforms' slots in a program's remembered values (gl::UniformValues).
enum SceneSlot : std::size_t {
  kViewProjection,
  kCameraPosition,
  kToSun,
  kSunColor,
  kAmbient,
  kEmissionStrength,
  kFogColor,
  kFog,
  kColor,
  kTextureTransform,
  kLit,
  kObject,
  // Has to stay last: it is the number of slots.
  kSceneSlots
};

struct SkyUniforms {
  GLint inverseViewProjection, top, horizon, toSun, sunColor;
};

// One piece to draw: a submesh of a mesh with a material at a pose.
struct DrawItem {
  // Borrowed pointers: the component, its matrices and its material must stay in place until the
  // camera is drawn, and for a kept view until bakeLastView() has run.
  const std::shared_ptr<Mesh>* mesh;
  const Material* material;
  const glm::mat4* world;
  const glm::mat3* normal;
  glm::vec4 tint;
  // From the eye to the centre of the bounds; it orders the transparent list. All submeshes of one
  // renderer share it.
  float distance;
  HandleId who;
  int submesh;
  bool line;
  std::uint32_t firstIndex = 0, indexCount = 0;  // the run drawn: the submesh, or part of it
  GpuMeshLink* link = nullptr;  // the drawer's way to its GPU copy, where it keeps one
};

// The offscreen frame the cameras and overlays draw into, then copied to the window.
struct FrameTarget {
  GLuint framebuffer = 0, color = 0, depth = 0;              // single-sampled, kept for screenshots
  GLuint msaaFramebuffer = 0, msaaColor = 0, msaaDepth = 0;  // drawn into when multisampling
  glm::ivec2 size{0};
  int samples = 0;
  bool direct = false;  // no framebuffer of its own: drawn straight into the window's
  // With multisampling, drawing goes to one framebuffer and reading comes from the other, once
  // drawFrame() has resolved it. For a direct target both return 0, which OpenGL takes as the
  // window's own framebuffer.
  GLuint drawFramebuffer() const { return msaaFramebuffer ? msaaFramebuffer : framebuffer; }
  GLuint readFramebuffer() const { return framebuffer; }
};

// OpenGL ignores the name 0 when deleting, so a direct target, or one without multisampling, goes
// through here as well.
void releaseTarget(FrameTarget& t) {
  GLuint fbos[] = {t.framebuffer, t.msaaFramebuffer};
  GLuint rbs[] = {t.color, t.depth, t.msaaColor, t.msaaDepth};
  glDeleteFramebuffers(2, fbos);
  glDeleteRenderbuffers(4, rbs);
  t = FrameTarget{};
}

// Replaces the target, losing the old picture. Returns false only when the single-sampled frame is
// incomplete; refused multisampling is logged and leaves a target that works with samples at 0.
bool makeTarget(FrameTarget& t, glm::ivec2 size, int samples, bool direct) {
  releaseTarget(t);
  if (direct) {
    t.size = size;
    t.direct = true;
    return true;
  }
  auto attach = [&](GLuint& fb, GLuint& color, GLuint& depth, int s) {
    glGenFramebuffers(1, &fb);
    glGenRenderbuffers(1, &color);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    if (s > 0) glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_RGBA8, size.x, size.y);
    else glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    if (s > 0)
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_DEPTH_COMPONENT24, size.x, size.y);
    else glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
    glBindFramebuffer(GL_FRAMEBUFFER, fb);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  };
  bool ok = attach(t.framebuffer, t.color, t.depth, 0);
  if (ok && samples > 0) {
    if (!attach(t.msaaFramebuffer, t.msaaColor, t.msaaDepth, samples)) {
      logWarning("multisampling x" + std::to_string(samples) + " refused; drawing without it");
      // Takes down the multisampled half alone. With its names back at 0, drawFramebuffer() falls
      // back to the single-sampled framebuffer and drawFrame() leaves out the resolve.
      GLuint fb = t.msaaFramebuffer;
      GLuint rbs[] = {t.msaaColor, t.msaaDepth};
      glDeleteFramebuffers(1, &fb);
      glDeleteRenderbuffers(2, rbs);
      t.msaaFramebuffer = t.msaaColor = t.msaaDepth = 0;
      samples = 0;
    }
  }
  t.size = size;
  t.samples = samples;
  return ok;
}

// An instance gets its pose and tint here; the normal matrix is sent only to programs that draw
// one object (objectUniform).
void copyMatrix(gl::InstanceData& d, const DrawItem& item) {
  std::memcpy(d.model, glm::value_ptr(*item.world), sizeof d.model);
  std::memcpy(d.tint, glm::value_ptr(item.tint), sizeof d.tint);
}

// A draw of one object's uniform: its model matrix, then its normal matrix in three columns
// and its tint in the fourth.
std::array<float, 32> objectUniform(const DrawItem& item) {
  // Floats 0 to 15 hold the model matrix, 16 to 27 the normal columns at a stride of four, 28 to
  // 31 the tint. The zero fill gives the unused fourth float of each normal column a fixed value,
  // which matters because all 32 floats are compared with the last ones sent.
  std::array<float, 32> v{};
  std::memcpy(v.data(), glm::value_ptr(*item.world), 16 * sizeof(float));
  for (int c = 0; c < 3; ++c)
    std::memcpy(&v[16 + 4 * static_cast<std::size_t>(c)], glm::value_ptr((*item.normal)[c]),
                3 * sizeof(float));
  std::memcpy(&v[28], glm::value_ptr(item.tint), 4 * sizeof(float));
  return v;
}

}  // namespace

struct Renderer::Impl {
  Platform& platform;
  RendererOptions options;
  bool es = true;
  int version = 0;
  std::string description;

  // The scene program per fog mode (0..3), with a texture (+4) and for one object per draw (+8),
  // built when first drawn with.
  struct SceneProgram {
    GLuint id = 0;
    SceneUniforms u{};
    gl::UniformValues<kSceneSlots> values;
    // The pass whose light uniforms this program holds: -1 before the first one, -2 once its build
    // has failed, which stops scene() from trying again.
    std::int64_t lightsSetInPass = -1;
    bool instanced = true;
  };
  std::array<SceneProgram, 16> scenePrograms{};
  std::int64_t passNumber = 0;
  int passFogMode = 0;
  glm::mat4 passViewProjection{1.0f};
  glm::vec3 passEye{0.0f};
  // The scene program bound last, or null when other code may have bound another, which makes
  // useScene() bind afresh.
  SceneProgram* current = nullptr;
  gl::GlStateCache state;
  GLuint skyProgram = 0, overlayProgram = 0;
  // Locations of the program useScene() chose last; the uniform setters below read them.
  SceneUniforms su{};
  SkyUniforms ku{};
  GLuint emptyVao = 0;
  GLuint instanceBuffer = 0;
  // In bytes, not instances.
  std::size_t instanceCapacity = 0;

  std::unique_ptr<gl::GlMeshCache> meshes;
  std::unique_ptr<gl::GlTextureCache> textures;
  std::unique_ptr<gl::GlOverlay> overlay;
  FrameTarget frame;
  bool hasFrame = false;
  bool keepFrame = true;
  bool windowHasDepth = false;

  std::vector<const DrawList2D*> overlays;
  RenderStats stats;
  std::int64_t frameNumber = 0;
  bool skipDraws = false;
  bool keepView = false;
  // What the last window camera drew, for bakeLastView(). It holds the same borrowed pointers as
  // the lists below.
  std::vector<DrawItem> keptView;
  glm::mat4 keptViewProjection{1.0f};
  std::set<GLenum> reportedErrors;
  bool reportedNoCamera = false;

  // Members rather than locals so that their storage is reused; the contents are rebuilt for each
  // frame or camera.
  std::vector<Camera*> cameraOrder;
  std::vector<DrawItem> opaque, transparent;
  std::vector<gl::InstanceData> instances;
  // `first` is an index into `instances`, while `item` points into `opaque` or `transparent`:
  // those two lists must not grow or be sorted again once the groups are made.
  struct Group {
    std::size_t first, count;
    const DrawItem* item;
  };
  std::vector<Group> groups;
  MaterialPtr defaultMaterial = std::make_shared<Material>();

  Impl(Platform& p, RendererOptions o) : platform(p), options(o) {}

  // Needs the GL context to be current still. The overlay was given overlayProgram, so it goes
  // before that program is deleted.
  ~Impl() {
    overlay.reset();
    meshes.reset();
    textures.reset();
    releaseTarget(frame);
    for (SceneProgram& p : scenePrograms) glDeleteProgram(p.id);
    glDeleteProgram(skyProgram);
    glDeleteProgram(overlayProgram);
    glDeleteVertexArrays(1, &emptyVao);
    glDeleteBuffers(1, &instanceBuffer);
  }

  bool init(std::string* why) {
    es = gl::contextIsEs();
    version = gl::contextVersion();
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    description = std::string(es ? "OpenGL ES " : "OpenGL ") + std::to_string(version / 10) + "." +
                  std::to_string(version % 10) + " on " + (renderer ? renderer : "?");
    // The version is ten times the major number plus the minor one, so 30 stands for 3.0 and 33
    // for 3.3.
    if (version < (es ? 30 : 33)) {
      if (why) *why = "the context is " + description + "; OpenGL ES 3.0 or OpenGL 3.3 is needed";
      return false;
    }
    std::string error;
    // The plainest variant is built now, so a context that cannot compile it fails here.
    if (scene(0, false, true, &error))
      skyProgram = gl::buildProgram(gl::kSkyVertex, gl::kSkyFragment, &error);
    if (skyProgram)
      overlayProgram = gl::buildProgram(gl::kOverlayVertex, gl::kOverlayFragment, &error);
    // Each program is built only if the one before it worked, so a missing overlay program stands
    // for a failure of any of the three, and `error` holds its message.
    if (!overlayProgram) {
      if (why) *why = "shaders: " + error;
      return false;
    }
    auto k = [&](const char* name) { return glGetUniformLocation(skyProgram, name); };
    ku = {k("uInverseViewProjection"), k("uTop"), k("uHorizon"), k("uToSun"), k("uSunColor")};
    glGenVertexArrays(1, &emptyVao);
    glGenBuffers(1, &instanceBuffer);
    meshes = std::make_unique<gl::GlMeshCache>();
    textures = std::make_unique<gl::GlTextureCache>();
    overlay = std::make_unique<gl::GlOverlay>(overlayProgram);
    defaultMaterial->name = "Default";
    // Drawing straight into the window needs a depth buffer there.
    GLint type = GL_NONE, bits = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    // Asking for the depth size is itself an error when the window has no depth buffer, hence the
    // look at the type first.
    if (type != GL_NONE)
      glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH,
                                            GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &bits);
    windowHasDepth = bits >= 16;
    // Empties the error queue, so that leftovers from the queries above do not turn up in the
    // first frame's report.
    while (glGetError() != GL_NO_ERROR) {
    }
    glFrontFace(GL_CW);  // see the winding rule in mesh.hpp
    glCullFace(GL_BACK);
    glPolygonOffset(-1.0f, -4.0f);  // for ribbons on the road (drawGroups)
    return true;
  }

  void drawFrame() {
    const auto began = std::chrono::steady_clock::now();
    ++frameNumber;
    stats = {};
    glm::ivec2 screen = platform.screenSize();
    // With no pixels to draw to, the counters stay at zero and the last target is kept.
    if (screen.x <= 0 || screen.y <= 0) return;
    int samples = std::max(options.msaaSamples, 0);
    // Drawing straight into the window saves the final copy. It is ruled out by multisampling,
    // which needs buffers of its own, by a window without enough depth, and by a frame that must
    // stay readable on a platform where presenting loses it.
    const bool direct =
        samples == 0 && windowHasDepth && (platform.frameSurvivesPresent() || !keepFrame);
    // Compares the sample count asked for, not frame.samples: after a refused x4 the latter is 0,
    // and comparing it with 4 would rebuild the target in each frame.
    if (frame.size != screen || triedSamples != samples || frame.direct != direct) {
      triedSamples = samples;
      if (!makeTarget(frame, screen, samples, direct)) {
        logError("the frame buffer of " + std::to_string(screen.x) + "x" +
                 std::to_string(screen.y) + " is incomplete");
        // A size of zero matches no real screen, so the next frame tries again.
        frame.size = {0, 0};
        return;
      }
    }

    gatherCandidates();
    // A copy, because the registry's own list must not be sorted: each component remembers its
    // index in it.
    cameraOrder = RenderRegistry::get().cameras.items();
    // Render textures first (the frame may show them), then by depth, then in the order made.
    std::sort(cameraOrder.begin(), cameraOrder.end(), [](const Camera* a, const Camera* b) {
      bool ta = a->targetTexture != nullptr, tb = b->targetTexture != nullptr;
      if (ta != tb) return ta;
      if (a->depth != b->depth) return a->depth < b->depth;
      return a->handleId().index < b->handleId().index;
    });

    glBindFramebuffer(GL_FRAMEBUFFER, frame.drawFramebuffer());
    bool windowCleared = false;
    const std::vector<bool> hidden = hiddenCameras(cameraOrder, screen);
    for (std::size_t i = 0; i < cameraOrder.size(); ++i) {
      Camera* cam = cameraOrder[i];
      // Set for a hidden window camera too, so skipping one does not bring on the black clear
      // below.
      if (!cam->targetTexture) windowCleared = true;
      if (!hidden[i]) drawCamera(*cam, screen);
    }
    // Without a window camera the overlays would land on whatever the target held before, so it is
    // cleared to opaque black. The scissor test and the depth mask are set because both limit what
    // glClear writes.
    if (!windowCleared) {
      if (!reportedNoCamera && cameraOrder.empty()) logWarning("no camera is drawing the window");
      reportedNoCamera = true;
      glBindFramebuffer(GL_FRAMEBUFFER, frame.drawFramebuffer());
      glViewport(0, 0, screen.x, screen.y);
      glDisable(GL_SCISSOR_TEST);
      glDepthMask(GL_TRUE);
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // A camera drawing into a render texture may have left that framebuffer bound.
    glBindFramebuffer(GL_FRAMEBUFFER, frame.drawFramebuffer());
    overlay->draw(overlays, screen, *textures, frameNumber, skipDraws, stats.drawCalls,
                  stats.textureUploads);

    // Resolves the samples into the single-sampled frame, which both the copy to the window and
    // readFrame() use. OpenGL ES requires the two rectangles to be the same for this.
    if (frame.msaaFramebuffer) {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, frame.msaaFramebuffer);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frame.framebuffer);
      glBlitFramebuffer(0, 0, screen.x, screen.y, 0, 0, screen.x, screen.y, GL_COLOR_BUFFER_BIT,
                        GL_NEAREST);
    }
    if (!frame.direct) {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, frame.framebuffer);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
      glBlitFramebuffer(0, 0, screen.x, screen.y, 0, 0, screen.x, screen.y, GL_COLOR_BUFFER_BIT,
                        GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    hasFrame = true;

    stats.meshBytes = static_cast<std::int64_t>(meshes->bytes());
    if (frameNumber % kSweepEveryFrames == 0) {
      meshes->sweep(frameNumber);
      textures->sweep(frameNumber);
    }
    // Empties the whole queue, logging each error code the first time it is seen, so a fault that
    // comes back in each frame does not flood the log.
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError())
      if (reportedErrors.insert(e).second) logError("OpenGL error 0x" + hex(e) + " while drawing");
    // The time the CPU took to issue the frame; the GPU may still be working on it.
    stats.submitMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
  }
  int triedSamples = -1;

  static std::string hex(unsigned v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04x", v);
    return buf;
  }

  // How far this camera sees anything: past the end of linear fog every pixel is the fog's colour,
  // and where that is the sky's colour at the horizon the sky drawn there looks the same.
  static float visibleDistance(const Camera& cam) {
    const RenderSettings& rs = RenderSettings::current();
    // The colours count as equal when each channel differs by less than 0.01. Infinity below means
    // that fog hides nothing.
    bool fogIsSky =
        glm::all(glm::lessThan(glm::abs(rs.fogColor - rs.skyHorizonColor), glm::vec3(0.01f)));
    if (!cam.fog || rs.fogMode != FogMode::Linear || cam.clearFlags != CameraClear::Sky ||
        !fogIsSky)
      return std::numeric_limits<float>::infinity();
    return std::max(rs.fogEnd, rs.fogStart);
  }

  // Clamping the eye into the box gives the box's nearest point. For a box from x = 2 to 4 and an
  // eye at x = 0, level with it on the other axes, the distance is 2; an eye inside the box gets
  // 0.
  static float nearestDistance(const Bounds& b, const glm::vec3& eye) {
    return glm::length(glm::clamp(eye, b.min, b.max) - eye);
  }

  // One renderer as every camera of the frame culls it, copied side by side: the cameras walk
  // this short list instead of reaching into each renderer's object for its layer and box.
  struct Candidate {
    Bounds bounds;
    int layer;
    float drawDistance, drawFrom;
    bool hasMesh, onlyWhileGlowing;
    MeshRenderer* renderer;
  };
  std::vector<Candidate> candidates;

  // Once a frame: each enabled renderer's layer and world box (its pose refreshed where it moved).
  // The walk goes through objects all over memory; it asks for the ones a few steps ahead early.
  void gatherCandidates() {
    const std::vector<MeshRenderer*>& items = RenderRegistry::get().meshRenderers.items();
    constexpr std::size_t kAhead = 6;
    // Keeps the storage of the last frame, so a scene of steady size allocates nothing here.
    candidates.resize(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
      // The renderer itself is asked for twelve steps ahead, because six steps ahead it is read to
      // find its layer and its mesh; without the first request that read would stall.
      if (i + 2 * kAhead < items.size()) __builtin_prefetch(items[i + 2 * kAhead]);
      if (i + kAhead < items.size()) {
        const MeshRenderer* ahead = items[i + kAhead];
        __builtin_prefetch(&ahead->object().layer);
        __builtin_prefetch(ahead->mesh.get());
      }
      MeshRenderer* r = items[i];
      Candidate& c = candidates[i];
      c.renderer = r;
      c.layer = r->object().layer;
      c.hasMesh = r->mesh != nullptr;
      // The empty box of a renderer without a mesh is not tested: collect() reports and skips such
      // a renderer first.
      c.bounds = c.hasMesh ? r->worldBounds() : Bounds{};
      c.drawDistance = r->drawDistance;
      c.drawFrom = r->drawFrom;
      c.onlyWhileGlowing = r->onlyWhileGlowing;
    }
  }

  // Fills both lists with what this camera shows, from the frame's candidates, the lines and the
  // particle systems. Each submesh gives an item of its own, or several when pushFacing() splits a
  // mesh for a map.
  void collect(const Camera& cam, const Frustum& frustum, const glm::vec3& eye,
               const ViewScale& scale) {
    opaque.clear();
    transparent.clear();
    const float farthest = visibleDistance(cam);
    // Counts pieces, once per camera: an object with three whole submeshes seen by two cameras
    // adds six.
    auto push = [&](const DrawItem& item) {
      (item.material->transparent ? transparent : opaque).push_back(item);
      ++stats.objectsDrawn;
    };
    // Covers a list that is too short as well as an empty entry. Returns a reference, not a copy,
    // since the items keep a bare pointer to the material.
    auto materialFor = [&](const std::vector<MaterialPtr>& list, int i,
                           const Behaviour& who) -> const MaterialPtr& {
      if (i < static_cast<int>(list.size()) && list[static_cast<std::size_t>(i)])
        return list[static_cast<std::size_t>(i)];
      logRenderProblemOnce(who.handleId(), "'" + who.object().path() +
                                               "' has no material for submesh " +
                                               std::to_string(i) + "; drawn plain");
      return defaultMaterial;
    };

    const bool glowing = RenderSettings::current().emissionStrength > 0;
    for (const Candidate& c : candidates) {
      if (!cam.seesLayer(c.layer)) continue;
      if (c.onlyWhileGlowing && !glowing) {
        ++stats.objectsCulled;
        continue;
      }
      MeshRenderer* r = c.renderer;
      if (!c.hasMesh) {
        logRenderProblemOnce(r->handleId(),
                             "'" + r->object().path() + "': MeshRenderer has no mesh");
        continue;
      }
      const Bounds& b = c.bounds;
      // An object looks the same size at any distance in an orthographic view, so its own
      // drawDistance does not count there; the fog limit still does.
      const float reach =
          c.drawDistance > 0 && !cam.orthographic ? std::min(farthest, c.drawDistance) : farthest;
      const float nearest = nearestDistance(b, eye);
      // A renderer with drawFrom stands in for a nearer one from that distance on. At exactly 200
      // metres one with drawDistance 200 is still drawn and one with drawFrom 200 still hidden, so
      // for equal boxes exactly one shows. Orthographic cameras leave the far form out.
      const bool farFormHidden = c.drawFrom > 0 && (cam.orthographic || nearest <= c.drawFrom);
      if (!frustum.intersects(b) || nearest > reach || farFormHidden || scale.tooSmall(b)) {
        ++stats.objectsCulled;
        continue;
      }
      float distance = glm::length(b.center() - eye);
      int n = r->mesh->submeshCount();
      for (int s = 0; s < n; ++s) {
        const MaterialPtr& m = materialFor(r->materials, s, *r);
        DrawItem item{&r->mesh,           m.get(),  &r->worldMatrix(),
                      &r->normalMatrix(), r->color, distance,
                      r->handleId(),      s,        false};
        item.link = &r->gpuLink();
        // A double-sided material shows its faces from behind as well, so no run may be left out
        // for its facing.
        if (!r->mesh->facingRuns.empty() && !m->doubleSided) {
          pushFacing(item, *r->mesh, cam, eye, push);
          continue;
        }
        push(whole(item));
      }
    }
    for (LineRenderer* l : RenderRegistry::get().lines.items()) {
      if (!cam.seesLayer(l->object().layer)) continue;
      const MeshPtr& ribbon = l->ribbon();
      if (!ribbon) continue;
      if (!frustum.intersects(ribbon->bounds)) {
        ++stats.objectsCulled;
        continue;
      }
      static const std::vector<MaterialPtr> none;
      // The empty list makes materialFor() report the missing material and return the default one.
      const MaterialPtr& m = l->material ? l->material : materialFor(none, 0, *l);
      push(whole({&ribbon, m.get(), &kIdentity4, &kIdentity3, l->color,
                  glm::length(ribbon->bounds.center() - eye), l->handleId(), 0, true}));
    }
    for (ParticleSystem* p : RenderRegistry::get().particles.items()) {
      if (!cam.seesLayer(p->object().layer) || p->particleCount() == 0) continue;
      // A system has a single streak mesh, rebuilt here to face this camera. That works because
      // each camera is collected and drawn before the next one is collected.
      const std::shared_ptr<Mesh>& mesh = p->streaks();
      p->buildStreaks(eye, *mesh);
      // Particles may exist and still give no quads, as buildStreaks() leaves out those without a
      // side direction.
      if (mesh->indices.empty()) continue;
      if (!frustum.intersects(mesh->bounds)) {
        ++stats.objectsCulled;
        continue;
      }
      const MaterialPtr& m = p->drawMaterial();
      push(whole({&mesh, m.get(), &kIdentity4, &kIdentity3, glm::vec4(1),
                  glm::length(mesh->bounds.center() - eye), p->handleId(), 0, false}));
    }
  }

  // Sets the range of an item to its entire submesh; pushFacing() sets narrower ones itself.
  static DrawItem whole(DrawItem item) {
    SubMesh sub = (*item.mesh)->submesh(item.submesh);
    item.firstIndex = sub.firstIndex;
    item.indexCount = sub.indexCount;
    return item;
  }

  // The runs of a mesh grouped by facing that can show from this camera: a run is left out when
  // the camera is behind every one of its planes (for a map looking straight down, when it is
  // turned away or edge-on). A perspective view draws one span from the first run it sees to the
  // last (a draw call costs about what the runs between would); a map draws the runs it sees,
  // neighbours joined.
  template <class Push>
  static void pushFacing(DrawItem item, const Mesh& mesh, const Camera& cam, const glm::vec3& eye,
                         Push& push) {
    const glm::mat4& world = *item.world;
    // A mirroring or flattening matrix upsets which side of a plane counts as the front, so then
    // each run is drawn.
    const bool mirrored = glm::determinant(glm::mat3(world)) <= 0;
    // The planes are in the mesh's own space, so the camera is brought there once instead of each
    // plane into the world. The eye is a point (w = 1) and gets moved; the view direction (w = 0)
    // is only turned.
    const glm::mat4 toLocal = glm::inverse(world);
    const glm::vec3 local = glm::vec3(toLocal * glm::vec4(eye, 1.0f));
    glm::vec3 toCamera = glm::vec3(toLocal * glm::vec4(-cam.object().forward(), 0.0f));
    toCamera = glm::length(toCamera) > 0 ? glm::normalize(toCamera) : glm::vec3(0, 1, 0);
    auto shows = [&](const FacingRun& run) {
      if (mirrored || run.normal == glm::vec3(0)) return true;
      if (cam.orthographic) return glm::dot(run.normal, toCamera) > kEdgeOn;
      // With the normal along +y and the plane at 2, a local eye height of 1.995 still shows the
      // run, and 1.98 does not.
      return glm::dot(run.normal, local) > run.plane - kPlaneSlack;
    };
    item.indexCount = 0;
    for (const FacingRun& run : mesh.facingRuns) {
      if (!shows(run)) continue;
      // Relies on the runs being in index order. Take three runs of 36 indices with the middle one
      // hidden: a perspective camera gets one item of 108, where back-face culling drops the
      // middle, and a map gets two items of 36.
      if (item.indexCount > 0 &&
          (!cam.orthographic || item.firstIndex + item.indexCount == run.firstIndex)) {
        item.indexCount = run.firstIndex + run.indexCount - item.firstIndex;
        continue;
      }
      if (item.indexCount > 0) push(item);
      item.firstIndex = run.firstIndex;
      item.indexCount = run.indexCount;
    }
    // The span still open at the end; nothing is pushed when no run shows.
    if (item.indexCount > 0) push(item);
  }

  void batch() {
    instances.clear();
    groups.clear();
    // Untextured before textured (one program change between them), then by material and mesh.
    std::sort(opaque.begin(), opaque.end(), [](const DrawItem& a, const DrawItem& b) {
      bool ta = a.material->texture != nullptr, tb = b.material->texture != nullptr;
      if (ta != tb) return tb;
      if (a.material != b.material) return a.material < b.material;
      if (a.mesh->get() != b.mesh->get()) return a.mesh->get() < b.mesh->get();
      return a.firstIndex < b.firstIndex;
    });
    // Far to near, because blending needs what lies behind to be there first. The stable sort
    // keeps pieces at the same distance, such as the submeshes of one object, in the order
    // collected.
    std::stable_sort(transparent.begin(), transparent.end(),
                     [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });
    // Pose and tint may differ within a batch, as each instance carries its own. Only neighbours
    // in the sorted list are compared, so transparent pieces are joined when nothing else lies
    // between them in depth order.
    auto sameBatch = [](const DrawItem& a, const DrawItem& b) {
      return a.material == b.material && a.mesh->get() == b.mesh->get() &&
             a.firstIndex == b.firstIndex && a.indexCount == b.indexCount;
    };
    // The opaque list has to come first: the sort of the groups below then finds opaque ones
    // alone, and the far-to-near order of the transparent groups is left as it is.
    for (auto* list : {&opaque, &transparent}) {
      for (std::size_t i = 0; i < list->size();) {
        std::size_t j = i + 1;
        while (j < list->size() && sameBatch((*list)[i], (*list)[j])) ++j;
        // Three items alike and then a different one give the groups {0, 3} and {3, 1}.
        groups.push_back({instances.size(), j - i, &(*list)[i]});
        for (std::size_t k = i; k < j; ++k) copyMatrix(instances.emplace_back(), (*list)[k]);
        i = j;
      }
      // Opaque draws of one object before instanced ones: each kind has a program of its own,
      // so the program changes at most four times (with and without a texture).
      if (list == &opaque)
        std::stable_sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) {
          return (a.count > 1) < (b.count > 1);
        });
    }
    std::size_t bytes = instances.size() * sizeof(gl::InstanceData);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    // At least doubles when it grows: with room for 1000 bytes and 1100 needed it becomes 2000, so
    // a slowly growing scene seldom changes the size.
    if (bytes > instanceCapacity) instanceCapacity = std::max(bytes, instanceCapacity * 2);
    // A fresh store each pass, so the driver need not wait for the last pass's draws.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity), nullptr,
                 GL_STREAM_DRAW);
    if (bytes)
      glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances.data());
  }

  // The scene program variant, built on first use; null when it does not compile (logged once).
  SceneProgram* scene(int fogMode, bool textured, bool instanced, std::string* why = nullptr) {
    // For linear fog (1) with a texture (4) and one object per draw (8), this is entry 13.
    SceneProgram& p =
        scenePrograms[static_cast<std::size_t>(fogMode + (textured ? 4 : 0) + (instanced ? 0 : 8))];
    if (p.id) return &p;
    if (p.lightsSetInPass == -2) return nullptr;
    std::string error;
    p.instanced = instanced;
    p.id =
        gl::buildProgram(gl::sceneVertexDefines(instanced) + gl::kSceneVertex,
                         gl::sceneFragmentDefines(fogMode, textured) + gl::kSceneFragment, &error);
    if (!p.id) {
      p.lightsSetInPass = -2;
      // A caller that passes `why` does the reporting itself, as init() does; otherwise the
      // message is logged here.
      if (why) *why = error;
      else logError("scene shader: " + error);
      return nullptr;
    }
    auto u = [&](const char* name) { return glGetUniformLocation(p.id, name); };
    p.u = {u("uViewProjection"), u("uCameraPosition"),   u("uToSun"),
           u("uSunColor"),       u("uAmbient"),          u("uEmissionStrength"),
           u("uColor"),          u("uTextureTransform"), u("uLit"),
           u("uTexture"),        u("uFogColor"),         u("uFog"),
           u("uObject")};
    // The texture is always on unit 0.
    if (p.u.texture >= 0) {
      // A sampler uniform is set on the program in use, so this one is bound for a moment and then
      // the one `current` names, or none, is put back.
      glUseProgram(p.id);
      glUniform1i(p.u.texture, 0);
      glUseProgram(current ? current->id : 0);
    }
    return &p;
  }

  // Makes the variant for `textured` and `instanced` current (an instanced one where the other
  // does not build), its pass-wide uniforms set once per pass.
  SceneProgram* useScene(bool textured, bool instanced) {
    SceneProgram* p = scene(passFogMode, textured, instanced);
    if (!p && !instanced) p = scene(passFogMode, textured, true);
    // The last resort is the variant init() has built already, without fog or texture: a variant
    // that fails costs the object its looks, not its place in the picture.
    if (!p) p = scene(0, false, true);
    if (!p) return nullptr;
    su = p->u;
    if (p != current) {
      glUseProgram(p->id);
      current = p;
    }
    // A program keeps its uniforms while others are in use, so once per pass is enough, however
    // often the groups switch between programs.
    if (p->lightsSetInPass != passNumber) {
      p->lightsSetInPass = passNumber;
      setLightUniforms(*p, passViewProjection, passEye);
    }
    return p;
  }

  void beginScenePass(const glm::mat4& viewProjection, const glm::vec3& eye, bool fog) {
    ++passNumber;
    passViewProjection = viewProjection;
    passEye = eye;
    // A camera without fog uses the programs of mode 0. The clamp keeps the mode within the four
    // that scenePrograms has room for.
    passFogMode = fog ? std::clamp(static_cast<int>(RenderSettings::current().fogMode), 0, 3) : 0;
    // The sky, the overlay or a target made for a camera may have bound something else since the
    // last pass.
    current = nullptr;
  }

  // The pass-wide uniforms, each sent only where the program does not hold that value already.
  void setLightUniforms(SceneProgram& p, const glm::mat4& viewProjection, const glm::vec3& eye) {
    const RenderSettings& rs = RenderSettings::current();
    gl::UniformValues<kSceneSlots>& v = p.values;
    if (v.changed(kViewProjection, su.viewProjection, glm::value_ptr(viewProjection), 16))
      glUniformMatrix4fv(su.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    auto vec3 = [&](SceneSlot slot, GLint location, const glm::vec3& value) {
      if (v.changed(slot, location, glm::value_ptr(value), 3))
        glUniform3fv(location, 1, glm::value_ptr(value));
    };
    vec3(kCameraPosition, su.cameraPosition, eye);
    // The settings hold the direction in which the light travels, the shader takes the one towards
    // the sun. A zero vector cannot be normalised, so it counts as a sun straight overhead.
    glm::vec3 toSun = -rs.sunDirection;
    toSun = glm::length(toSun) > 0 ? glm::normalize(toSun) : glm::vec3(0, 1, 0);
    vec3(kToSun, su.toSun, toSun);
    vec3(kSunColor, su.sunColor, rs.sunColor);
    vec3(kAmbient, su.ambient, rs.ambientColor);
    if (v.changed(kEmissionStrength, su.emissionStrength, &rs.emissionStrength, 1))
      glUniform1f(su.emissionStrength, rs.emissionStrength);
    vec3(kFogColor, su.fogColor, rs.fogColor);
    const glm::vec4 fog(static_cast<float>(passFogMode), rs.fogDensity, rs.fogStart, rs.fogEnd);
    if (v.changed(kFog, su.fog, glm::value_ptr(fog), 4))
      glUniform4fv(su.fog, 1, glm::value_ptr(fog));
  }

  // Writes through `su`, so useScene() must have made this very program current just before.
  void setMaterialUniforms(SceneProgram& p, const Material& m) {
    gl::UniformValues<kSceneSlots>& v = p.values;
    if (v.changed(kColor, su.color, glm::value_ptr(m.color), 4))
      glUniform4fv(su.color, 1, glm::value_ptr(m.color));
    const glm::vec4 transform(m.textureScale, m.textureOffset);
    if (v.changed(kTextureTransform, su.textureTransform, glm::value_ptr(transform), 4))
      glUniform4fv(su.textureTransform, 1, glm::value_ptr(transform));
    const float lit = m.unlit ? 0.0f : 1.0f;
    if (v.changed(kLit, su.lit, &lit, 1)) glUniform1f(su.lit, lit);
  }

  // Draws the groups of one kind, opaque or transparent, so it runs up to twice per camera with
  // the sky in between. The groups stay as batch() left them.
  void drawGroups(bool transparentPass) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    if (transparentPass) {
      glEnable(GL_BLEND);
      // Colour is blended by the source's alpha; the second pair leaves the alpha in the target as
      // it was.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
      // Transparent pieces are tested against the depth buffer but do not write to it, so they are
      // hidden by solid ones and never cut holes in each other.
      glDepthMask(GL_FALSE);
    } else {
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
    }
    glActiveTexture(GL_TEXTURE0);
    // Other code has bound things since the last pass, so the first calls must go through to
    // OpenGL.
    state.forget();
    const Material* bound = nullptr;
    const SceneProgram* boundIn = nullptr;
    for (const Group& g : groups) {
      const DrawItem& item = *g.item;
      if (item.material->transparent != transparentPass) continue;
      const Material& m = *item.material;
      SceneProgram* program = useScene(m.texture != nullptr, g.count > 1);
      if (!program) return;
      // The program is compared as well as the material, because uniforms belong to a program: the
      // same material has to be set again in another one.
      if (&m != bound || program != boundIn) {
        bound = &m;
        boundIn = program;
        setMaterialUniforms(*program, m);
        state.cullFace(!m.doubleSided);
        // A program without a texture samples none: what is bound does not matter to it.
        if (m.texture) {
          // An upload binds textures behind the state cache's back. A changed count shows that one
          // happened, and the remembered binding is then dropped.
          const int uploadsBefore = stats.textureUploads;
          gl::BoundTexture t = textures->world(m.texture, frameNumber, stats.textureUploads);
          if (stats.textureUploads != uploadsBefore) state.forgetTexture();
          state.bindTexture(t.texture, t.sampler);
        }
      }
      // Likewise for the mesh cache: when its counter moves, it has changed bindings itself, and
      // skipping the bind below on the strength of the old memory could draw with the wrong vertex
      // array.
      const std::uint64_t touched = meshes->bindingsTouched();
      const gl::GpuMesh* gpu =
          meshes->get(*item.mesh, frameNumber, item.who, stats.meshUploads, item.link);
      if (meshes->bindingsTouched() != touched) state.forgetVertexArray();
      if (!gpu) continue;
      // Has to wait until get() has returned a GPU copy; after this, bakeLastView() can only read
      // the vertices back from the GPU.
      if ((*item.mesh)->awaitsRelease()) (*item.mesh)->releaseCpuCopy();
      const SubMesh sub{item.firstIndex, item.indexCount};
      if (sub.indexCount == 0) continue;
      // Ribbons lie on the road; pull them towards the camera so they win the depth test.
      state.polygonOffsetFill(item.line);
      state.bindVertexArray(gpu->vao);
      // OpenGL ES 3.0 has no draw call that starts at a given instance, so the group's place in
      // the buffer is passed as a byte offset. The mesh's vertex array has to be bound before
      // this.
      if (program->instanced) {
        gl::GlMeshCache::bindInstances(instanceBuffer, g.first * sizeof(gl::InstanceData));
      } else {
        const std::array<float, 32> object = objectUniform(item);
        // The 32 floats go out as an array of two 4×4 matrices.
        if (program->values.changed(kObject, su.object, object.data(), object.size()))
          glUniformMatrix4fv(su.object, 2, GL_FALSE, object.data());
      }
      // Counted even when draw calls are skipped, so the statistics stay comparable.
      ++stats.drawCalls;
      if (g.count > 1) ++stats.instancedDrawCalls;
      // 240 indices drawn for ten instances count as 800 triangles.
      stats.triangles +=
          static_cast<std::int64_t>(sub.indexCount / 3) * static_cast<std::int64_t>(g.count);
      // With an index buffer bound, OpenGL reads this pointer as a byte offset. A mesh starting at
      // index 300 and a run starting at 36 give 336 × 4 = 1344.
      const auto* first = reinterpret_cast<const void*>(
          (static_cast<std::size_t>(gpu->indexStart) + sub.firstIndex) * sizeof(std::uint32_t));
      if (!skipDraws && program->instanced)
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(sub.indexCount), GL_UNSIGNED_INT,
                                first, static_cast<GLsizei>(g.count));
      else if (!skipDraws)
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(sub.indexCount), GL_UNSIGNED_INT, first);
    }
    // Left on, the offset could carry over into whatever draws filled triangles next.
    state.polygonOffsetFill(false);
    glBindVertexArray(0);
  }

  // Comes after the opaque pieces, so pixels they cover are not shaded twice, and before the
  // transparent ones, which have to blend over it.
  void drawSky(const glm::mat4& viewProjection) {
    const RenderSettings& rs = RenderSettings::current();
    glUseProgram(skyProgram);
    glm::mat4 inv = glm::inverse(viewProjection);
    glUniformMatrix4fv(ku.inverseViewProjection, 1, GL_FALSE, glm::value_ptr(inv));
    glUniform3fv(ku.top, 1, glm::value_ptr(rs.skyTopColor));
    glUniform3fv(ku.horizon, 1, glm::value_ptr(rs.skyHorizonColor));
    glm::vec3 toSun =
        glm::length(rs.sunDirection) > 0 ? -glm::normalize(rs.sunDirection) : glm::vec3(0, 1, 0);
    glUniform3fv(ku.toSun, 1, glm::value_ptr(toSun));
    glUniform3fv(ku.sunColor, 1, glm::value_ptr(rs.sunColor));
    // Only where nothing was drawn: the depth there is still the cleared far plane.
    glEnable(GL_DEPTH_TEST);
    // A sky lying exactly at the cleared depth would fail GL_LESS.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    // The three vertices have no attributes, but a core profile still refuses to draw without a
    // vertex array bound.
    glBindVertexArray(emptyVao);
    ++stats.drawCalls;
    if (!skipDraws) glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthFunc(GL_LESS);
  }

  // Draws one camera from clearing to the transparent pieces. A camera whose target cannot be used
  // is left out before it is counted or any GL state is changed here.
  void drawCamera(Camera& cam, glm::ivec2 screen) {
    GLuint target = frame.drawFramebuffer();
    glm::ivec2 size = cam.targetSize(screen);
    if (cam.targetTexture) {
      if (!cam.targetTexture->renderTarget) {
        logRenderProblemOnce(cam.handleId(),
                             "'" + cam.object().path() +
                                 "': camera target is not a render texture (makeRenderTexture)");
        return;
      }
      const gl::RenderTargetGl* t = textures->target(*cam.targetTexture);
      if (!t) return;
      target = t->framebuffer;
    }
    ++stats.cameras;
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glm::ivec4 r = cam.pixelRect(size);
    glViewport(r.x, r.y, r.z, r.w);
    // glClear ignores the viewport; without the scissor, a camera covering part of the screen
    // would wipe the rest as well.
    glScissor(r.x, r.y, r.z, r.w);
    glEnable(GL_SCISSOR_TEST);
    // With the mask off, glClear would leave the old depth in place.
    glDepthMask(GL_TRUE);
    const RenderSettings& rs = RenderSettings::current();
    switch (cam.clearFlags) {
      case CameraClear::Sky:
        glClearColor(rs.skyHorizonColor.r, rs.skyHorizonColor.g, rs.skyHorizonColor.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
      case CameraClear::SolidColor:
        glClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b,
                     cam.backgroundColor.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
      case CameraClear::DepthOnly:
        glClear(GL_DEPTH_BUFFER_BIT);
        break;
      case CameraClear::Nothing:
        break;
    }
    glDisable(GL_SCISSOR_TEST);

    glm::mat4 view = cam.viewMatrix();
    glm::mat4 viewProjection = cam.projectionMatrix(cam.aspect(size)) * view;
    glm::vec3 eye = cam.object().position();
    Frustum frustum = Frustum::fromMatrix(viewProjection);
    collect(cam, frustum, eye, ViewScale::of(cam, r.w));
    batch();
    // Comes before any drawGroups() call: the new pass number makes each program take this
    // camera's matrix, eye and lights when it is first used.
    beginScenePass(viewProjection, eye, cam.fog);
    // When several cameras draw the window, the last one drawn is the one kept.
    if (keepView && !cam.targetTexture) {
      keptView = opaque;
      keptView.insert(keptView.end(), transparent.begin(), transparent.end());
      keptViewProjection = viewProjection;
    }
    drawGroups(false);
    if (cam.clearFlags == CameraClear::Sky) drawSky(viewProjection);
    if (!transparent.empty()) {
      current = nullptr;  // the sky changed the program
      drawGroups(true);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }

  Image read() const {
    Image img;
    // Callers recognise the lack of a frame by the empty pixel list.
    if (!hasFrame) return img;
    img.width = frame.size.x;
    img.height = frame.size.y;
    img.rgba.assign(static_cast<std::size_t>(img.width) * img.height * 4, 0);
    std::vector<std::uint8_t> raw(img.rgba.size());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frame.readFramebuffer());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, img.width, img.height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    std::size_t row = static_cast<std::size_t>(img.width) * 4;
    // OpenGL counts rows from the bottom, an Image from the top: with three rows, rows 0, 1 and 2
    // come from 2, 1 and 0.
    for (int y = 0; y < img.height; ++y)
      std::memcpy(&img.rgba[static_cast<std::size_t>(y) * row],
                  &raw[static_cast<std::size_t>(img.height - 1 - y) * row], row);
    // The alpha left over from clearing and drawing is no part of the picture, so the image is
    // made opaque.
    for (std::size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
    return img;
  }
};

// Returns null and fills `why` on failure. The window and the context are looked at first, because
// init() calls OpenGL straight away. Only a failure inside init() is logged as well.
std::unique_ptr<Renderer> Renderer::create(Platform& platform, RendererOptions options,
                                           std::string* why) {
  if (!platform.hasWindow()) {
    if (why)
      *why = std::string("the ") + platform.name() + " platform has no window and no GL context";
    return nullptr;
  }
  if (gl::contextVersion() == 0) {
    if (why) *why = "no current GL context";
    return nullptr;
  }
  std::unique_ptr<Renderer> r(new Renderer(platform, options));
  std::string reason;
  if (!r->impl_->init(&reason)) {
    if (why) *why = reason;
    logError("renderer: " + reason);
    return nullptr;
  }
  logInfo("renderer: " + r->impl_->description);
  return r;
}

Renderer::Renderer(Platform& platform, RendererOptions options)
    : impl_(std::make_unique<Impl>(platform, options)) {}

// Defined here, where Impl is complete, as deleting it requires.
Renderer::~Renderer() = default;

void Renderer::draw() { impl_->drawFrame(); }

// Keeps the bare pointer, so the list must live until removeOverlay(). Null and lists already
// added are ignored, and the others are handed on in the order they were added.
void Renderer::addOverlay(const DrawList2D* list) {
  if (list &&
      std::find(impl_->overlays.begin(), impl_->overlays.end(), list) == impl_->overlays.end())
    impl_->overlays.push_back(list);
}

void Renderer::removeOverlay(const DrawList2D* list) { std::erase(impl_->overlays, list); }

const RenderStats& Renderer::stats() const { return impl_->stats; }

Image Renderer::readFrame() const { return impl_->read(); }

bool Renderer::screenshot(const std::string& path) const {
  Image img = impl_->read();
  if (img.rgba.empty()) {
    logWarning("screenshot '" + path + "': no frame drawn yet");
    return false;
  }
  if (!stbi_write_png(path.c_str(), img.width, img.height, 4, img.rgba.data(), img.width * 4)) {
    logWarning("screenshot '" + path + "' could not be written");
    return false;
  }
  logInfo("screenshot written to '" + path + "'");
  return true;
}

// Takes effect at the next draw(), which makes a new target if this changes whether the window is
// drawn into directly.
void Renderer::setFrameKept(bool keep) { impl_->keepFrame = keep; }

void Renderer::setViewKept(bool keep) {
  impl_->keepView = keep;
  // Clearing drops the borrowed pointers, which may not outlive the scene they came from.
  if (!keep) impl_->keptView.clear();
}

// Merges the pieces of the kept view into one mesh, with their poses and colours worked in. It
// needs setViewKept(true) before the frame was drawn, and the components drawn must still exist.
Mesh Renderer::bakeLastView(glm::mat4* viewProjection) const {
  if (viewProjection) *viewProjection = impl_->keptViewProjection;
  MeshMerger merger;
  // Declared outside the loop because `source` may point at it while a piece is being copied.
  Mesh fromGpu;
  for (const DrawItem& item : impl_->keptView) {
    const Mesh* source = item.mesh->get();
    if (source->released) {
      fromGpu = Mesh{};
      // A mesh that cannot be read back from the GPU is left out of the result.
      if (!impl_->meshes->readBack(*source, fromGpu)) continue;
      fromGpu.submeshes = source->submeshes;
      source = &fromGpu;
    }
    const Mesh& m = *source;
    const SubMesh sub{item.firstIndex, item.indexCount};
    // Only the corners the submesh uses.
    Mesh piece;
    std::unordered_map<std::uint32_t, std::uint32_t> at;
    for (std::uint32_t k = 0; k < sub.indexCount; ++k) {
      std::uint32_t i = m.indices[sub.firstIndex + k];
      // Numbers the corners anew in the order they are met: indices 7, 9, 7 become 0, 1, 0, and
      // two corners are copied instead of three.
      auto [it, fresh] = at.try_emplace(i, static_cast<std::uint32_t>(piece.positions.size()));
      if (fresh) {
        piece.positions.push_back(m.positions[i]);
        // Corners without a colour of their own count as white, so the material colour and tint
        // passed to the merger decide.
        piece.colors.push_back(i < m.colors.size() ? m.colors[i] : glm::vec4(1));
      }
      piece.indices.push_back(it->second);
    }
    merger.add(piece, *item.world, item.material->color * item.tint);
  }
  return merger.build();
}

// Culling, batching, uploads and state changes still run; only the scene's and overlay's draw
// calls are meant by the flag, so the CPU cost of a frame can be seen without them.
void Renderer::setDrawCallsSkipped(bool skip) { impl_->skipDraws = skip; }
bool Renderer::drawCallsSkipped() const { return impl_->skipDraws; }
bool Renderer::isEs() const { return impl_->es; }
int Renderer::glVersion() const { return impl_->version; }
std::string Renderer::description() const { return impl_->description; }

}  // namespace cb
