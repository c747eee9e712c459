#pragma once
// What the UI hands the renderer each frame: textured, coloured triangles in window pixels
// (origin top left, y down), drawn after the 3D scene in list order with alpha blending (but for
// commands known to be opaque, which need none).

#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/render/image.hpp"

namespace cb {

struct Vertex2D {
  glm::vec2 position;
  glm::vec2 uv;
  glm::vec4 color;  // multiplied with the texture; straight (not premultiplied) alpha
};

struct DrawCommand2D {
  std::shared_ptr<const Image> image;  // null: plain colour
  std::uint32_t firstIndex = 0;
  std::uint32_t indexCount = 0;
  // Pixels outside this rectangle (x, y, width, height) are not drawn; width < 0 means none.
  glm::ivec4 clip{0, 0, -1, -1};
  // The image holds coverage in its alpha channel only (font atlas): colour comes from vertices.
  bool alphaOnly = false;
  // Where the image is opaque white (x < 0: nowhere known): plain-colour quads sampling there
  // draw exactly as without a texture, so they can share this command.
  glm::vec2 whiteUv{-1, -1};
  // Every pixel it draws is opaque (alpha 1 from both the vertices and the texels sampled): the
  // overlay draws it without blending, which gives the same pixels for less work. Set only where
  // that is sure (by the UI's batcher); false blends as usual.
  bool opaque = false;
};

struct DrawList2D {
  std::vector<Vertex2D> vertices;
  std::vector<std::uint32_t> indices;
  std::vector<DrawCommand2D> commands;

  void clear() {
    vertices.clear();
    indices.clear();
    commands.clear();
  }

  // Appends a quad (corners clockwise from top left) to the current command, or starts a new
  // command when the image, clip or kind differs.
  void quad(const glm::vec2 (&corners)[4], const glm::vec2 (&uvs)[4], const glm::vec4& color,
            const std::shared_ptr<const Image>& image, glm::ivec4 clip = {0, 0, -1, -1},
            bool alphaOnly = false, glm::vec2 whiteUv = {-1, -1}) {
    if (commands.empty() || commands.back().image != image || commands.back().clip != clip ||
        commands.back().alphaOnly != alphaOnly) {
      commands.push_back(
          {image, static_cast<std::uint32_t>(indices.size()), 0, clip, alphaOnly, whiteUv});
    }
    auto base = static_cast<std::uint32_t>(vertices.size());
    for (int i = 0; i < 4; ++i) vertices.push_back({corners[i], uvs[i], color});
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + i);
    commands.back().indexCount += 6;
  }
};

}  // namespace cb
