#pragma once
// Draws the frame with OpenGL ES 3.0 (or desktop OpenGL 3.3 core): every enabled camera in depth
// order (cameras drawing into render textures first), then the 2D overlays in the order added.
// Objects are culled against each camera's view, past the end of linear fog where the fog is the
// sky's horizon colour (nothing there shows), and where they cover under a couple of pixels; a
// window camera that a later one wholly clears is not drawn (view_culling.hpp). Renderers sharing
// mesh and material are drawn
// in one instanced call. Opaque things draw first, then the sky behind them, then transparent
// things far to near. The last frame can be read back after it is shown, for screenshots.
//
// The renderer exists only where there is a GL context (made by the SDL platform, windowed or
// with SDL's offscreen driver); without it the components just hold their data.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine_system.hpp"
#include "engine/platform/platform.hpp"
#include "engine/render/draw_list_2d.hpp"
#include "engine/render/image.hpp"
#include "engine/render/mesh.hpp"

namespace cb {

struct RendererOptions {
  // Multisampling of the frame; 4 smooths the low-poly edges, software rasterisers pay for it.
  int msaaSamples = 0;
};

// What the last frame cost.
struct RenderStats {
  int drawCalls = 0;           // every draw call, sky and overlay included
  int instancedDrawCalls = 0;  // scene draw calls with more than one instance
  int objectsDrawn = 0;   // renderer × submesh pieces that passed culling, summed over cameras
  int objectsCulled = 0;  // renderers outside a camera's view
  std::int64_t triangles = 0;
  int cameras = 0;
  int meshUploads = 0;
  int textureUploads = 0;
  std::int64_t meshBytes = 0;  // vertex and index buffers held on the GPU after the frame
  double submitMs = 0;         // wall time the frame's GL calls took to issue (not to finish)
};

class Renderer : public EngineSystem {
 public:
  // Null (and the reason in `why`) when the platform has no window or no usable context.
  static std::unique_ptr<Renderer> create(Platform& platform, RendererOptions options = {},
                                          std::string* why = nullptr);
  // Must go before the platform that owns the context.
  ~Renderer() override;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  void draw() override;

  // Lists drawn over the scene each frame until removed; the owner keeps them alive.
  void addOverlay(const DrawList2D* list);
  void removeOverlay(const DrawList2D* list);

  const RenderStats& stats() const;
  // The last frame drawn, top row first; empty before the first frame.
  Image readFrame() const;
  // Writes the last frame as a PNG; false (and a log line) when it cannot.
  bool screenshot(const std::string& path) const;
  // Whether frames are drawn aside and copied to the window, so the last one can be read after
  // it was shown. Where the window's own buffer survives presenting (offscreen), or without
  // multisampling when no one will read frames, they go straight to the window: no copy.
  // On by default; a windowed run that takes no screenshots turns it off.
  void setFrameKept(bool keep);

  // For measuring: the last window camera's view as one mesh in world space, every piece's
  // material colour and tint baked into its vertex colours, and that camera's view-projection.
  // Kept only while view keeping is on (it copies the frame's draw list).
  void setViewKept(bool keep);
  Mesh bakeLastView(glm::mat4* viewProjection) const;

  // For measuring: the frame does everything but issue its draw calls (still counted).
  void setDrawCallsSkipped(bool skip);
  bool drawCallsSkipped() const;

  bool isEs() const;
  int glVersion() const;  // major * 10 + minor
  std::string description() const;

 private:
  struct Impl;
  Renderer(Platform& platform, RendererOptions options);
  std::unique_ptr<Impl> impl_;
};

}  // namespace cb
