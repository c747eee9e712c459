#include "engine/ui/ui_atlas.hpp"

#include <algorithm>
#include <cstring>

namespace cb::ui {

namespace {
constexpr int kWhiteBlock = 3;
constexpr int kGap = 1;  // empty texels right of and below every place

std::shared_ptr<cb::Image> blankImage(int width, int height) {
  auto image = std::make_shared<cb::Image>(width, height);
  for (std::size_t i = 3; i < image->rgba.size(); i += 4) image->rgba[i] = 0;
  return image;
}
}  // namespace

UiAtlas& UiAtlas::get() {
  static UiAtlas instance;
  return instance;
}

UiAtlas::UiAtlas() { reset(); }

void UiAtlas::reset() {
  image_ = blankImage(kStartSize, kStartSize);
  ++generation_;
  ++images_;
  placed_.clear();
  shelves_.clear();
  regions_.assign(1, {{0, 0, kStartSize, kStartSize}, 0});
  AtlasBox white;
  reserve(kWhiteBlock, kWhiteBlock, white);
  for (int y = 0; y < kWhiteBlock; ++y)
    for (int x = 0; x < kWhiteBlock; ++x) image_->pixel(white.x + x, white.y + y)[3] = 255;
}

glm::vec2 UiAtlas::whiteUv() const { return uv(glm::vec2(kWhiteBlock * 0.5f)); }

glm::vec2 UiAtlas::uv(glm::vec2 texel) const {
  return texel / glm::vec2(static_cast<float>(image_->width), static_cast<float>(image_->height));
}

glm::vec2 UiAtlas::uv(const AtlasBox& box, glm::vec2 local) const {
  return uv(glm::vec2(box.x, box.y) + local * glm::vec2(box.width, box.height));
}

bool UiAtlas::find(int width, int height, AtlasBox& out) {
  // A shelf takes a place up to half as tall as itself (and a few texels more): any lower one
  // opens a shelf of its own height.
  for (Shelf& s : shelves_)
    if (height <= s.height && s.height <= std::max(2 * height, height + 8) &&
        s.used + width <= s.width) {
      out = {s.x + s.used, s.y, width, height};
      s.used += width;
      return true;
    }
  for (Region& r : regions_)
    if (width <= r.area.width && r.bottom + height <= r.area.y + r.area.height) {
      shelves_.push_back({r.area.x, r.bottom, r.area.width, height, width});
      out = {r.area.x, r.bottom, width, height};
      r.bottom += height;
      return true;
    }
  return false;
}

bool UiAtlas::reserve(int width, int height, AtlasBox& out) {
  if (width <= 0 || height <= 0 || width + kGap > kMaxSize || height + kGap > kMaxSize)
    return false;
  while (!find(width + kGap, height + kGap, out)) {
    if (image_->width >= kMaxSize && image_->height >= kMaxSize) {
      // Everything placed so far is given up; what is drawn next places itself again.
      reset();
      continue;
    }
    grow();
  }
  out.width = width;
  out.height = height;
  return true;
}

// The shorter side doubles (the height when square); the part added is new room for shelves, and
// texel positions stay valid.
void UiAtlas::grow() {
  const int w = image_->width, h = image_->height;
  int newW = w, newH = h;
  if ((h <= w && h < kMaxSize) || w >= kMaxSize) {
    newH *= 2;
    regions_.push_back({{0, h, w, h}, h});
  } else {
    newW *= 2;
    regions_.push_back({{w, 0, w, h}, 0});
  }
  auto bigger = blankImage(newW, newH);
  for (int row = 0; row < h; ++row)
    std::memcpy(bigger->pixel(0, row), image_->pixel(0, row), static_cast<std::size_t>(w) * 4);
  image_ = std::move(bigger);
  ++images_;
}

const AtlasImage* UiAtlas::place(const std::shared_ptr<const cb::Image>& picture) {
  if (!picture || picture->renderTarget || picture->width <= 0 || picture->height <= 0 ||
      picture->width > kMaxImageSide || picture->height > kMaxImageSide ||
      picture->width * picture->height > kMaxImageArea ||
      picture->rgba.size() != static_cast<std::size_t>(picture->width) * picture->height * 4)
    return nullptr;
  const int w = picture->width, h = picture->height;
  auto it = placed_.find(picture.get());
  if (it != placed_.end()) {
    Placed& p = it->second;
    bool same = !p.owner.expired() && p.owner.lock() == picture;
    if (same && p.version == picture->version) return &p.where;
    if (p.where.box.width != w || p.where.box.height != h) placed_.erase(it), it = placed_.end();
  }
  if (it == placed_.end()) {
    AtlasBox rim;
    const std::uint64_t before = generation_;
    if (!reserve(w + 2, h + 2, rim)) return nullptr;
    if (generation_ != before) placed_.clear();
    it = placed_.emplace(picture.get(), Placed{}).first;
    it->second.where.box = {rim.x + 1, rim.y + 1, w, h};
  }
  Placed& p = it->second;
  p.owner = picture;
  p.version = picture->version;
  const AtlasBox& b = p.where.box;
  // The picture with its edge texels repeated once all round.
  glm::ivec2 lo(w, h), hi(-1, -1);
  for (int y = -1; y <= h; ++y)
    for (int x = -1; x <= w; ++x) {
      const std::uint8_t* src =
          &picture->rgba[(static_cast<std::size_t>(std::clamp(y, 0, h - 1)) * w +
                          std::clamp(x, 0, w - 1)) *
                         4];
      std::memcpy(image_->pixel(b.x + x, b.y + y), src, 4);
      if (x >= 0 && y >= 0 && x < w && y < h && src[3] > 0)
        lo = glm::min(lo, glm::ivec2(x, y)), hi = glm::max(hi, glm::ivec2(x, y));
    }
  // A pixel samples the two texels either side of it: one texel round the visible ones may still
  // show them, nothing further out does.
  if (hi.x < 0) {
    p.where.contentMin = p.where.contentMax = glm::vec2(0);
  } else {
    glm::vec2 size(static_cast<float>(w), static_cast<float>(h));
    p.where.contentMin = glm::vec2(glm::max(lo - 1, glm::ivec2(0))) / size;
    p.where.contentMax = glm::vec2(glm::min(hi + 2, glm::ivec2(w, h))) / size;
  }
  touched();
  return &p.where;
}

}  // namespace cb::ui
