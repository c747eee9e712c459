#include "engine/ui/draw_batcher.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using cb::DrawList2D;
using cb::Image;

constexpr glm::ivec2 kScreen{64, 48};
constexpr glm::ivec4 kNoClip{0, 0, -1, -1};

// A small stand-in for the overlay: pixel centres inside a triangle are drawn, textures sampled
// at the nearest texel, the overlay's shader and alpha blending applied in order (none for a
// command marked opaque, as the overlay draws it: a wrong mark shows as a changed pixel).
std::vector<glm::vec3> render(const DrawList2D& list, glm::ivec2 screen = kScreen) {
  std::vector<glm::vec3> px(static_cast<std::size_t>(screen.x * screen.y), glm::vec3(0.2f));
  auto edge = [](glm::vec2 a, glm::vec2 b, glm::vec2 p) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
  };
  for (const auto& c : list.commands)
    for (std::uint32_t i = c.firstIndex; i < c.firstIndex + c.indexCount; i += 3) {
      const cb::Vertex2D* v[3] = {&list.vertices[list.indices[i]],
                                  &list.vertices[list.indices[i + 1]],
                                  &list.vertices[list.indices[i + 2]]};
      float area = edge(v[0]->position, v[1]->position, v[2]->position);
      if (area == 0) continue;
      for (int y = 0; y < screen.y; ++y)
        for (int x = 0; x < screen.x; ++x) {
          if (c.clip.z >= 0 && (x < c.clip.x || y < c.clip.y || x >= c.clip.x + c.clip.z ||
                                y >= c.clip.y + c.clip.w))
            continue;
          glm::vec2 p{x + 0.5f, y + 0.5f};
          float w0 = edge(v[1]->position, v[2]->position, p) / area;
          float w1 = edge(v[2]->position, v[0]->position, p) / area;
          float w2 = edge(v[0]->position, v[1]->position, p) / area;
          if (w0 < 0 || w1 < 0 || w2 < 0) continue;
          glm::vec2 uv = v[0]->uv * w0 + v[1]->uv * w1 + v[2]->uv * w2;
          glm::vec4 t{1};
          if (c.image) {
            int tx = std::clamp(static_cast<int>(uv.x * c.image->width), 0, c.image->width - 1);
            int ty = std::clamp(static_cast<int>(uv.y * c.image->height), 0, c.image->height - 1);
            const auto* texel =
                &c.image->rgba[(static_cast<std::size_t>(ty) * c.image->width + tx) * 4];
            t = glm::vec4(texel[0], texel[1], texel[2], texel[3]) / 255.0f;
          }
          glm::vec4 col = v[0]->color;
          glm::vec4 src = c.alphaOnly ? glm::vec4(glm::vec3(col), col.a * t.a) : col * t;
          src = glm::clamp(src, 0.0f, 1.0f);
          auto& d = px[static_cast<std::size_t>(y * screen.x + x)];
          d = c.opaque ? glm::vec3(src) : glm::vec3(src) * src.a + d * (1 - src.a);
        }
    }
  return px;
}

// A 4x4 image: coloured stripes in the top half, opaque white in the bottom half.
std::shared_ptr<Image> stripes(glm::u8vec4 colour) {
  auto img = std::make_shared<Image>(4, 4);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) {
      auto* p = img->pixel(x, y);
      p[0] = colour.r, p[1] = colour.g, p[2] = colour.b, p[3] = x % 2 ? colour.a : 255;
    }
  return img;
}
const glm::vec2 kWhite{0.5f, 0.75f};

void rect(DrawList2D& l, glm::vec2 lo, glm::vec2 hi, glm::vec4 colour,
          const std::shared_ptr<Image>& image = nullptr, glm::ivec4 clip = kNoClip,
          bool alphaOnly = false) {
  glm::vec2 corners[4] = {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}};
  glm::vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  l.quad(corners, uvs, colour, image, clip, alphaOnly, image ? kWhite : glm::vec2(-1));
}

struct Case {
  std::string name;
  std::function<void(DrawList2D&)> build;
  std::size_t calls;  // after batching
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const auto kA = stripes({255, 0, 0, 120});
const auto kB = stripes({0, 0, 255, 200});
const glm::vec4 kHalfGreen{0, 1, 0, 0.5f};

const Case kCases[] = {
    {"ButtonsApartShareTheirTexturesCalls",
     [](DrawList2D& l) {
       for (float x : {2.0f, 22.0f, 42.0f}) {
         rect(l, {x, 4}, {x + 16, 20}, glm::vec4(1), kA);
         rect(l, {x + 2, 6}, {x + 14, 18}, glm::vec4(1, 1, 1, 0.7f), kB);
       }
     },
     2},
    {"OverlapsKeepTheirOrder",
     [](DrawList2D& l) {
       rect(l, {2, 2}, {30, 30}, glm::vec4(1), kA);
       rect(l, {10, 10}, {40, 40}, glm::vec4(1, 1, 1, 0.6f), kB);
       rect(l, {20, 20}, {50, 44}, glm::vec4(1, 1, 1, 0.8f), kA);
     },
     3},
    {"PlainColourJoinsATexturedCall",
     [](DrawList2D& l) {
       rect(l, {2, 2}, {20, 20}, glm::vec4(1), kA);
       rect(l, {6, 6}, {16, 16}, kHalfGreen);
       rect(l, {8, 8}, {12, 12}, glm::vec4(1), kA);
       rect(l, {30, 2}, {40, 12}, glm::vec4(1, 0, 1, 1));
       rect(l, {30, 20}, {40, 30}, glm::vec4(1), kB, kNoClip, true);
       rect(l, {32, 22}, {38, 28}, kHalfGreen);
     },
     2},
    {"AFullScreenOpaquePanelHidesWhatIsUnder",
     [](DrawList2D& l) {
       rect(l, {2, 2}, {30, 30}, glm::vec4(1), kA);
       rect(l, {10, 10}, {40, 40}, kHalfGreen);
       rect(l, {0, 0}, glm::vec2(kScreen), glm::vec4(0.1f, 0.2f, 0.3f, 1));
       rect(l, {5, 5}, {20, 20}, glm::vec4(1), kB);
     },
     1},
    {"QuadsWhollyUnderALaterOpaqueRectangleAreNotDrawn",
     [](DrawList2D& l) {
       rect(l, {4, 4}, {20, 20}, glm::vec4(1), kA);  // under the plain panel
       rect(l, {10, 10}, {40, 40}, kHalfGreen);      // partly under it: kept
       rect(l, {2, 2}, {24, 24}, glm::vec4(0.3f, 0.1f, 0.6f, 1));
       rect(l, {30, 2}, {40, 12}, glm::vec4(1), kA);  // under the white-texel panel
       glm::vec2 corners[4] = {{28, 0}, {44, 0}, {44, 14}, {28, 14}};
       glm::vec2 uvs[4] = {kWhite, kWhite, kWhite, kWhite};
       l.quad(corners, uvs, glm::vec4(0.9f, 0.8f, 0.1f, 1), kB, kNoClip, false, kWhite);
       rect(l, {6, 6}, {12, 12}, glm::vec4(1), kB);  // on top: drawn
     },
     1},
    {"ClipsThatCutNothingGoAndHiddenQuadsAreNotDrawn",
     [](DrawList2D& l) {
       rect(l, {2, 2}, {12, 12}, glm::vec4(1), kA);
       rect(l, {4, 4}, {10, 10}, glm::vec4(1), kA, {0, 0, 20, 20});    // inside its clip
       rect(l, {30, 30}, {40, 40}, glm::vec4(1), kA, {0, 0, 20, 20});  // outside it
       rect(l, {15, 15}, {30, 30}, glm::vec4(1), kA, {0, 0, 20, 20});  // cut by it
       rect(l, {40, 2}, {50, 12}, glm::vec4(1, 0, 0, 0), kB);          // transparent
       rect(l, {70, 2}, {90, 12}, glm::vec4(1), kB);                   // off screen
     },
     2},
};

class Batching : public ::testing::TestWithParam<Case> {};

TEST_P(Batching, GivesTheSamePictureInFewerCalls) {
  DrawList2D list;
  GetParam().build(list);
  const auto before = render(list);
  const std::size_t callsBefore = list.commands.size();
  cb::ui::optimiseDrawList(list, kScreen);
  EXPECT_EQ(list.commands.size(), GetParam().calls) << "from " << callsBefore;
  const auto after = render(list);
  std::size_t differ = 0;
  for (std::size_t i = 0; i < before.size(); ++i)
    if (glm::any(glm::greaterThan(glm::abs(before[i] - after[i]), glm::vec3(1e-5f)))) ++differ;
  EXPECT_EQ(differ, 0u);
}

// A dimmer over the whole screen under a big opaque panel: the dimmer's pixels under the panel
// are left out, the picture stays.
TEST(Batching, ADimmerIsNotDrawnUnderALaterOpaquePanel) {
  const glm::ivec2 screen{320, 240};
  const glm::vec4 dim{0, 0, 0, 0.5f};
  DrawList2D list;
  rect(list, {10, 10}, {100, 100}, glm::vec4(1), kA);
  rect(list, {0, 0}, glm::vec2(screen), dim);
  rect(list, {60, 40}, {260, 200}, glm::vec4(0.9f, 0.9f, 0.9f, 1));
  rect(list, {100, 100}, {140, 130}, glm::vec4(1), kB);
  const auto before = render(list, screen);
  cb::ui::optimiseDrawList(list, screen);
  EXPECT_EQ(render(list, screen), before);
  float dimmed = 0;
  for (std::size_t v = 0; v < list.vertices.size(); v += 4)
    if (list.vertices[v].color == dim) {
      glm::vec2 size = list.vertices[v + 2].position - list.vertices[v].position;
      dimmed += size.x * size.y;
    }
  EXPECT_EQ(dimmed, 320.0f * 240 - 200.0f * 160);
}

// Calls are marked opaque only where every pixel they draw is: plain colour or the white texel, at
// alpha 1 on every corner, whatever the quad's shape; one quad that blends keeps its call blended.
TEST(Batching, MarksOpaqueOnlyTheCallsThatNeedNoBlending) {
  struct Mark {
    const char* name;
    std::function<void(DrawList2D&)> build;
    bool opaque;
  };
  const glm::vec2 white[4] = {kWhite, kWhite, kWhite, kWhite};
  const Mark marks[] = {
      {"plain", [](DrawList2D& l) { rect(l, {2, 2}, {20, 20}, glm::vec4(0.3f, 0.4f, 0.5f, 1)); },
       true},
      {"plain half alpha", [](DrawList2D& l) { rect(l, {2, 2}, {20, 20}, kHalfGreen); }, false},
      {"textured", [](DrawList2D& l) { rect(l, {2, 2}, {20, 20}, glm::vec4(1), kA); }, false},
      {"white texel",
       [&](DrawList2D& l) {
         glm::vec2 corners[4] = {{2, 2}, {20, 2}, {20, 20}, {2, 20}};
         l.quad(corners, white, glm::vec4(0.9f, 0.8f, 0.1f, 1), kB, kNoClip, false, kWhite);
       },
       true},
      {"slanted plain",
       [](DrawList2D& l) {
         glm::vec2 corners[4] = {{10, 2}, {30, 12}, {20, 30}, {2, 20}};
         glm::vec2 uvs[4] = {};
         l.quad(corners, uvs, glm::vec4(1, 0, 0, 1), nullptr);
       },
       true},
      {"one corner fading",
       [](DrawList2D& l) {
         glm::vec2 corners[4] = {{2, 2}, {20, 2}, {20, 20}, {2, 20}};
         glm::vec2 uvs[4] = {};
         l.quad(corners, uvs, glm::vec4(1), nullptr);
         l.vertices[2].color.a = 0.9f;
       },
       false},
      {"plain beside a picture in one call",
       [](DrawList2D& l) {
         rect(l, {2, 2}, {20, 20}, glm::vec4(1), kA);
         rect(l, {30, 2}, {40, 12}, glm::vec4(0, 0, 1, 1));
       },
       false},
      // The middle of a large rounded panel: plain colour drawn without the texture.
      {"large on the white texel",
       [&](DrawList2D& l) {
         glm::vec2 corners[4] = {{10, 10}, {300, 10}, {300, 200}, {10, 200}};
         l.quad(corners, white, glm::vec4(0.2f, 0.3f, 0.9f, 1), kA, kNoClip, false, kWhite);
       },
       true},
  };
  const glm::ivec2 wide{320, 240};
  for (const Mark& m : marks) {
    DrawList2D list;
    m.build(list);
    cb::ui::optimiseDrawList(list, wide);
    ASSERT_EQ(list.commands.size(), 1u) << m.name;
    EXPECT_EQ(list.commands[0].opaque, m.opaque) << m.name;
  }
  // A clipped opaque panel under a glyph-like quad and a fading one: the picture is the same with
  // each call drawn blended or not as marked.
  DrawList2D list;
  rect(list, {0, 0}, {40, 30}, glm::vec4(0.2f, 0.6f, 0.2f, 1), nullptr, {0, 0, 36, 26});
  rect(list, {4, 4}, {12, 12}, glm::vec4(1, 1, 1, 0.8f), kB, kNoClip, true);
  rect(list, {30, 20}, {60, 44}, glm::vec4(0.9f, 0.1f, 0.1f, 0.5f));
  const auto before = render(list);
  cb::ui::optimiseDrawList(list, kScreen);
  bool anyOpaque = false;
  for (const auto& c : list.commands) anyOpaque = anyOpaque || c.opaque;
  EXPECT_TRUE(anyOpaque);
  EXPECT_EQ(render(list), before);
}

// Large panels over a dimmer, one on the white texel with a label on it, one see-through: the
// opaque ones are drawn unblended and apart from the blended one, the picture unchanged.
TEST(Batching, LargeOpaquePanelsAreDrawnApartFromBlendedOnes) {
  const glm::ivec2 screen{320, 240};
  const glm::vec2 white[4] = {kWhite, kWhite, kWhite, kWhite};
  DrawList2D list;
  rect(list, {0, 0}, glm::vec2(screen), glm::vec4(0, 0, 0, 0.5f));
  // No cut edge runs through a pixel centre (the stand-in would draw such a pixel twice).
  glm::vec2 panel[4] = {{24, 20}, {200, 20}, {200, 160}, {24, 160}};
  list.quad(panel, white, glm::vec4(0.9f, 0.9f, 0.8f, 1), kA, kNoClip, false, kWhite);
  rect(list, {40, 40}, {60, 60}, glm::vec4(0.1f, 0.1f, 0.1f, 1), kB, kNoClip, true);
  rect(list, {204, 4}, {316, 180}, glm::vec4(0.6f, 0.2f, 0.2f, 1));
  rect(list, {150, 100}, {310, 230}, glm::vec4(0.3f, 0.5f, 0.3f, 0.7f));
  const auto before = render(list, screen);
  cb::ui::optimiseDrawList(list, screen);
  EXPECT_EQ(render(list, screen), before);
  std::size_t opaquePanels = 0;
  for (const auto& c : list.commands)
    if (c.opaque) {
      EXPECT_EQ(c.image, nullptr);
      opaquePanels += c.indexCount / 6;
    }
  EXPECT_EQ(opaquePanels, 2u);
}

INSTANTIATE_TEST_SUITE_P(Cases, Batching, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

}  // namespace
