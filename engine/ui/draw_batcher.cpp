#include "engine/ui/draw_batcher.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace cb::ui {

namespace {

// A pixel box; empty unless lo < hi on both axes. Boxes that only touch share no pixel (the
// rasteriser gives an edge to one side only).
struct Box {
  glm::vec2 lo{0}, hi{0};
  bool empty() const { return !(lo.x < hi.x && lo.y < hi.y); }
};

bool overlaps(const Box& a, const Box& b) {
  return a.lo.x < b.hi.x && b.lo.x < a.hi.x && a.lo.y < b.hi.y && b.lo.y < a.hi.y;
}
bool within(const Box& a, const Box& outer) {
  return a.lo.x >= outer.lo.x && a.lo.y >= outer.lo.y && a.hi.x <= outer.hi.x &&
         a.hi.y <= outer.hi.y;
}
Box cut(const Box& a, const Box& b) { return {glm::max(a.lo, b.lo), glm::min(a.hi, b.hi)}; }
Box merged(const Box& a, const Box& b) { return {glm::min(a.lo, b.lo), glm::max(a.hi, b.hi)}; }
bool noClip(const glm::ivec4& c) { return c.z < 0; }
float area(const Box& a) { return a.empty() ? 0 : (a.hi.x - a.lo.x) * (a.hi.y - a.lo.y); }

struct Quad {
  std::uint32_t vertex;   // first of its four vertices
  std::uint32_t command;  // where it came from (image, kind, white texel)
  glm::ivec4 clip;        // none once the clip would cut nothing
  Box box;                // the pixels it may touch
  bool opaque;            // every pixel opaque: plain colour (or the white texel) at alpha 1
  bool opaqueRect;        // an opaque, untextured, axis-aligned rectangle filling `box`
  bool dropped;
  bool bigPlain;       // plain colour and too large to draw through a texture
  bool whiteOnly;      // samples the white texel alone: draws the same without the texture
  std::uint32_t next;  // the next quad of its batch
  bool evenRect;       // an untextured axis-aligned rectangle of one colour: may be cut up
};

struct Batch {
  const DrawCommand2D* state;  // image, kind and white texel of the call
  glm::ivec4 clip;
  Box box;
  std::uint32_t first, last, count;  // its quads, linked through Quad::next
  bool bigPlain;                     // holds a big plain quad: stays untextured
  bool opaque;                       // all its quads are opaque: drawn without blending
};
constexpr std::uint32_t kEnd = ~0u;

// Plain quads larger than this keep a call without a texture: the overlay then draws their many
// pixels without fetching a texel, which costs more than the call saved.
constexpr float kPlainJoinArea = 128 * 128;
constexpr std::size_t kLookBack = 64;  // batches a quad may move back over
constexpr std::size_t kCovers = 16;    // opaque rectangles a quad is tested against
constexpr float kCutArea = 64 * 64;    // a dimmer is cut round a cover hiding at least this much

bool isQuadList(const DrawList2D& list) {
  static constexpr std::uint32_t kPattern[6] = {0, 1, 2, 0, 2, 3};
  if (list.indices.size() % 6 != 0 || list.vertices.size() != list.indices.size() / 6 * 4)
    return false;
  std::size_t next = 0;
  for (const auto& c : list.commands) {
    if (c.firstIndex != next || c.indexCount % 6 != 0) return false;
    next += c.indexCount;
  }
  if (next != list.indices.size()) return false;
  for (std::size_t i = 0; i < list.indices.size(); ++i)
    if (list.indices[i] != (i / 6) * 4 + kPattern[i % 6]) return false;
  return true;
}

}  // namespace

void optimiseDrawList(DrawList2D& list, glm::ivec2 screenSize) {
  if (list.commands.empty() || !isQuadList(list)) return;
  const Box screen{{0, 0}, glm::vec2(screenSize)};
  // Kept from frame to frame: the UI batches every frame and need not allocate to do it.
  thread_local std::vector<Quad> quads;
  thread_local std::vector<Batch> batches;
  thread_local DrawList2D out;
  quads.clear();
  batches.clear();
  out.clear();

  for (std::uint32_t ci = 0; ci < list.commands.size(); ++ci) {
    const DrawCommand2D& c = list.commands[ci];
    Box clipBox = screen;
    if (!noClip(c.clip)) {
      if (c.clip.z == 0 || c.clip.w <= 0) continue;  // the overlay draws nothing of it
      clipBox = cut(screen, {{c.clip.x, c.clip.y}, {c.clip.x + c.clip.z, c.clip.y + c.clip.w}});
    }
    for (std::uint32_t i = c.firstIndex; i < c.firstIndex + c.indexCount; i += 6) {
      const std::uint32_t v = i / 6 * 4;
      const Vertex2D* q = &list.vertices[v];
      Box own{q[0].position, q[0].position};
      // Plain colour, or the command's white texel (which draws the same).
      bool transparent = true, opaque = !c.image || c.whiteUv.x >= 0;
      bool whiteOnly = c.image && c.whiteUv.x >= 0;
      for (int k = 0; k < 4; ++k) {
        own.lo = glm::min(own.lo, q[k].position);
        own.hi = glm::max(own.hi, q[k].position);
        transparent = transparent && q[k].color.a <= 0;
        opaque = opaque && q[k].color.a >= 1 && (!c.image || q[k].uv == c.whiteUv);
        whiteOnly = whiteOnly && q[k].uv == c.whiteUv;
      }
      Box box = cut(own, clipBox);
      if (transparent || box.empty()) continue;
      glm::ivec4 clip = within(own, clipBox) ? glm::ivec4(0, 0, -1, -1) : c.clip;
      // Corners run clockwise from the top left; a rectangle has them on its box.
      bool rect = q[0].position == own.lo && q[2].position == own.hi &&
                  q[1].position == glm::vec2(own.hi.x, own.lo.y) &&
                  q[3].position == glm::vec2(own.lo.x, own.hi.y);
      // A large quad on the white texel (the middle of a rounded panel) is plain colour too.
      const bool big = (!c.image || whiteOnly) && area(box) > kPlainJoinArea;
      const bool even = (!c.image || whiteOnly) && rect && q[1].color == q[0].color && q[2].color == q[0].color &&
                        q[3].color == q[0].color;
      quads.push_back(
          {v, ci, clip, box, opaque, opaque && rect, false, big, big && c.image, kEnd, even});
    }
  }

  // An opaque plain rectangle paints over every pixel of whatever lies wholly inside it before
  // it: such quads are dropped. The latest few rectangles are kept to test against. A large
  // one-colour rectangle (a dimmer) that such a rectangle covers in part is cut into the bands
  // around it: the pixels under the cover are painted over all the same.
  thread_local std::vector<Box> covers;
  thread_local std::vector<Box> cutBy;  // per quad: the cover to leave out of it, if any
  covers.clear();
  cutBy.assign(quads.size(), Box{});
  bool anyCut = false;
  for (std::size_t k = quads.size(); k-- > 0;) {
    Quad& q = quads[k];
    for (const Box& c : covers)
      if (within(q.box, c)) {
        q.dropped = true;
        break;
      }
    if (q.dropped) continue;
    if (q.evenRect && q.bigPlain)
      for (const Box& c : covers) {
        Box under = cut(q.box, c);
        if (!under.empty() && area(under) >= kCutArea && area(under) > area(cutBy[k]))
          cutBy[k] = under, anyCut = true;
      }
    if (!q.opaqueRect) continue;
    // Neighbours sharing a whole edge (the slices of a panel) cover as one rectangle.
    auto joins = [&](const Box& c) {
      return (c.lo.x == q.box.lo.x && c.hi.x == q.box.hi.x &&
              (c.hi.y == q.box.lo.y || c.lo.y == q.box.hi.y)) ||
             (c.lo.y == q.box.lo.y && c.hi.y == q.box.hi.y &&
              (c.hi.x == q.box.lo.x || c.lo.x == q.box.hi.x));
    };
    auto joined = std::find_if(covers.begin(), covers.end(), joins);
    if (joined != covers.end()) {
      *joined = merged(*joined, q.box);
      continue;
    }
    if (covers.size() == kCovers) covers.erase(covers.begin());
    covers.push_back(q.box);
  }
  if (anyCut) {
    thread_local std::vector<Quad> pieces;
    pieces.clear();
    for (std::size_t k = 0; k < quads.size(); ++k) {
      const Quad& q = quads[k];
      const Box& c = cutBy[k];
      if (q.dropped || c.empty()) {
        pieces.push_back(q);
        continue;
      }
      const Vertex2D model = list.vertices[q.vertex];
      const Box b = q.box;
      for (const Box& band :
           {Box{b.lo, {b.hi.x, c.lo.y}}, Box{{b.lo.x, c.hi.y}, b.hi},
            Box{{b.lo.x, c.lo.y}, {c.lo.x, c.hi.y}}, Box{{c.hi.x, c.lo.y}, {b.hi.x, c.hi.y}}}) {
        if (band.empty()) continue;
        Quad piece = q;
        piece.vertex = static_cast<std::uint32_t>(list.vertices.size());
        piece.clip = glm::ivec4(0, 0, -1, -1);  // the band lies within the old clip
        piece.box = band;
        for (glm::vec2 p :
             {band.lo, glm::vec2(band.hi.x, band.lo.y), band.hi, glm::vec2(band.lo.x, band.hi.y)})
          list.vertices.push_back({p, model.uv, model.color});
        pieces.push_back(piece);
      }
    }
    quads.swap(pieces);
  }

  auto setUv = [&](const Quad& q, glm::vec2 uv) {
    for (int k = 0; k < 4; ++k) list.vertices[q.vertex + k].uv = uv;
  };
  auto each = [&](const Batch& b, auto&& fn) {
    for (std::uint32_t k = b.first; k != kEnd; k = quads[k].next)
      if (fn(quads[k])) return true;
    return false;
  };
  for (std::uint32_t qi = 0; qi < quads.size(); ++qi) {
    Quad& q = quads[qi];
    if (q.dropped) continue;
    static const DrawCommand2D kPlain{};
    const DrawCommand2D& mine = q.whiteOnly ? kPlain : list.commands[q.command];
    bool joined = false;
    std::size_t looked = 0;
    for (std::size_t b = batches.size(); b-- > 0 && looked++ < kLookBack;) {
      Batch& batch = batches[b];
      const DrawCommand2D& theirs = *batch.state;
      // A batch of large plain quads is either opaque or blended throughout: blending is what
      // costs over many pixels.
      if (batch.clip == q.clip &&
          ((!batch.bigPlain && !q.bigPlain) || batch.opaque == q.opaque)) {
        bool same = theirs.image == mine.image && theirs.alphaOnly == mine.alphaOnly;
        if (!same && !mine.image && !q.bigPlain && theirs.whiteUv.x >= 0) {
          setUv(q, theirs.whiteUv);
          same = true;
        } else if (!same && !theirs.image && !batch.bigPlain && mine.whiteUv.x >= 0) {
          each(batch, [&](const Quad& other) {
            setUv(other, mine.whiteUv);
            return false;
          });
          batch.state = &mine;
          same = true;
        }
        if (same) {
          quads[batch.last].next = qi;
          batch.last = qi;
          ++batch.count;
          batch.bigPlain = batch.bigPlain || q.bigPlain;
          batch.opaque = batch.opaque && q.opaque;
          batch.box = merged(batch.box, q.box);
          joined = true;
          break;
        }
      }
      // The union box first; then quad by quad, as a batch's quads may lie far apart.
      if (overlaps(batch.box, q.box) &&
          each(batch, [&](const Quad& other) { return overlaps(other.box, q.box); }))
        break;
    }
    if (!joined) batches.push_back({&mine, q.clip, q.box, qi, qi, 1, q.bigPlain, q.opaque});
  }

  out.vertices.reserve(list.vertices.size());
  out.indices.reserve(list.indices.size());
  out.commands.reserve(batches.size());
  for (const Batch& batch : batches) {
    DrawCommand2D c = *batch.state;
    c.clip = batch.clip;
    c.opaque = batch.opaque;
    c.firstIndex = static_cast<std::uint32_t>(out.indices.size());
    c.indexCount = batch.count * 6;
    each(batch, [&](const Quad& q) {
      auto base = static_cast<std::uint32_t>(out.vertices.size());
      const Vertex2D* v = &list.vertices[q.vertex];
      out.vertices.insert(out.vertices.end(), v, v + 4);
      for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) out.indices.push_back(base + i);
      return false;
    });
    out.commands.push_back(std::move(c));
  }
  list.vertices.swap(out.vertices);
  list.indices.swap(out.indices);
  list.commands.swap(out.commands);
  out.commands.clear();  // lets go of last frame's images
}

}  // namespace cb::ui
