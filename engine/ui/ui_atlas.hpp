#pragma once
// One texture for the UI's small pictures: the glyphs of every font and size, the rounded panels'
// textures and small images (icons) share it, so most of a screen is one draw call.
//
// Places go on shelves (rows of one height) in first fit: a small place never opens a row as tall
// as a big one, so glyphs do not strand the space beside a picture. The atlas grows (its shorter
// side doubling, the added part new room for shelves) up to kMaxSize; a bigger atlas is a new
// image, so draw commands already made keep the image their texture coordinates were computed for. When even
// the largest atlas is full it starts over: generation() moves on and every place given out is
// gone (owners ask again). Places never touch: one empty texel lies between any two, so
// filtering at a place's edge never reaches its neighbour. Outside the places the atlas is
// transparent white, and glyphs are white with their coverage in alpha, so a glyph drawn with the
// vertex colour needs no alpha-only mode; a small opaque white block serves plain colour.

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/image.hpp"

namespace cb::ui {

// A rectangle of atlas texels (x, y from the top left).
struct AtlasBox {
  int x = 0, y = 0, width = 0, height = 0;
};

// Where an image was copied into the atlas: `box` is the image itself; a one-texel rim around it
// repeats its edge, so texture coordinates 0..1 mapped into `box` sample as the image alone.
// `content` is the part of 0..1 (top left, bottom right) outside which the image draws nothing.
struct AtlasImage {
  AtlasBox box;
  glm::vec2 contentMin{0}, contentMax{1};
};

class UiAtlas {
 public:
  static constexpr int kStartSize = 512;
  static constexpr int kMaxSize = 2048;
  // Images up to this size on each side and this area (icons) are copied in; larger ones keep
  // their own texture. In the atlas a picture is held twice (the atlas's pixels and its texture)
  // besides its own image, and the HUD's big pictures would grow the atlas to twice 1024^2.
  static constexpr int kMaxImageSide = 512;
  static constexpr int kMaxImageArea = 128 * 128;

  static UiAtlas& get();

  const std::shared_ptr<cb::Image>& image() const { return image_; }
  std::uint64_t generation() const { return generation_; }
  // Moves on whenever image() becomes a new image (grown or started over): texture coordinates
  // computed before are stale.
  std::uint64_t images() const { return images_; }
  // An opaque white texel's middle, for plain-colour quads drawn in the same call.
  glm::vec2 whiteUv() const;
  // Atlas texels to texture coordinates of image() as it is now.
  glm::vec2 uv(glm::vec2 texel) const;
  // Texture coordinates 0..1 of a placed image to the atlas's.
  glm::vec2 uv(const AtlasBox& box, glm::vec2 local) const;

  // A free, transparent box of this size; false when it is larger than the atlas can hold. May
  // grow the atlas or start it over.
  bool reserve(int width, int height, AtlasBox& out);
  // The image's place, copied in on first use and again when its version moves on; nullptr
  // when it is not a plain picture small enough to share the atlas.
  const AtlasImage* place(const std::shared_ptr<const cb::Image>& picture);
  // Pixels changed: the renderer uploads the atlas again.
  void touched() { image_->version++; }

  // Back to an empty atlas of the starting size (tests, and the atlas when it is full).
  void reset();

 private:
  UiAtlas();
  void grow();
  // Where a place of this size (its gap included) goes now; false when nowhere yet.
  bool find(int width, int height, AtlasBox& out);

  // A row of places of one height, filled from the left.
  struct Shelf {
    int x, y, width, height, used;
  };
  // Room for shelves: a part of the atlas, shelves opened in it from the top down to `bottom`.
  struct Region {
    AtlasBox area;
    int bottom;
  };

  struct Placed {
    std::weak_ptr<const cb::Image> owner;
    std::uint64_t version = 0;
    AtlasImage where;
  };

  std::shared_ptr<cb::Image> image_;
  std::uint64_t generation_ = 1;
  std::uint64_t images_ = 1;
  std::vector<Shelf> shelves_;
  std::vector<Region> regions_;
  std::unordered_map<const cb::Image*, Placed> placed_;
};

}  // namespace cb::ui
