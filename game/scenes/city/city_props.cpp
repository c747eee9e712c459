/*
 * Bakes buildings, trees and street pieces as boxes, quads and simple solids into the layers of a
 * LayeredBake or a plain MeshBuilder. makeBuilding leads the largest path: it stacks one or two
 * sections on a lot, gets four walls for each from facesOf, lets hiddenBy raise the lowest window
 * row, then has windows and shopFront lay flat panels on the wall. Sizes, colours and lit windows
 * are drawn from the kit as the code goes, so adding, removing or reordering a draw shifts what
 * later calls receive.
 */
#include "game/scenes/city/city_props.hpp"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/mesh_shapes.hpp"
#include "game/scenes/city/city_style.hpp"

namespace game::city {

namespace {

using namespace colors;
constexpr glm::vec3 kUp{0, 1, 0};

// Scales brightness, not opacity; each channel stops at 1, so factors above 1 lighten without
// overflowing.
glm::vec4 shade(glm::vec4 c, float k) { return {glm::min(glm::vec3(c) * k, glm::vec3(1)), c.a}; }

struct Face {
  glm::vec3 centre;  // at ground level of the section, on the wall
  glm::vec3 normal, along;
  float width;
  bool street;
};

struct WindowStyle {
  float width, height, spacing;
  bool ribbon;  // one band of glass per floor
  glm::vec4 frame;
};

void windows(Kit& kit, LayeredBake& b, const Face& f, float y0, float y1, const WindowStyle& s) {
  const float floorH = 3.3f;
  int floors = static_cast<int>((y1 - y0) / floorH);
  if (floors <= 0 || f.width < 4) return;
  // The 1.6 m kept back leaves margins at the corners. A 10 m wall with 3 m spacing gets 8.4 / 3,
  // so 2 columns; used is then 3 and they stand 1.5 m either side of the centre.
  int columns = std::max(1, static_cast<int>((f.width - 1.6f) / s.spacing));
  float used = (columns - 1) * s.spacing;
  for (int fl = 0; fl < floors; ++fl) {
    float y = y0 + floorH * (fl + 0.5f);
    if (s.ribbon) {
      glm::vec3 c = f.centre + kUp * y;
      // The backing band sits 3 cm off the wall and the panes 5 cm, so the glass is drawn in front
      // of it and the surfaces don't flicker against each other. The 12 cm gaps between panes let
      // the band show through as bars.
      panel(b.shape, c, f.normal, f.width - 1.4f, s.height + 0.3f, 0.03f, s.frame);
      for (int col = 0; col < columns; ++col) {
        bool lit = kit.chance(0.32f);
        glm::vec3 wc = c + f.along * (-used / 2 + col * s.spacing);
        panel(b.shape, wc, f.normal, s.spacing - 0.12f, s.height, 0.05f, lit ? kLitWindow : kGlass,
              lit ? 1.0f : 0.0f);
      }
      continue;
    }
    for (int col = 0; col < columns; ++col) {
      glm::vec3 c = f.centre + kUp * y + f.along * (-used / 2 + col * s.spacing);
      bool lit = kit.chance(0.32f);
      // Frames only where the street sees them; courtyard walls make do with the glass. A frame is
      // a hand's width round the pane: fine detail.
      if (f.street) panel(b.fine, c, f.normal, s.width + 0.3f, s.height + 0.3f, 0.03f, s.frame);
      panel(b.shape, c, f.normal, s.width, s.height, 0.05f, lit ? kLitWindow : kGlass, lit ? 1.0f : 0.0f);
    }
  }
}

// Divides the front into 4 m bays centred on the wall, at least one. A 13.5 m wall gives 12.5 / 4,
// so 3 shops with centres at -4, 0 and 4 along it. The awning colour is picked once, so all the
// shops on a wall share it.
void shopFront(Kit& kit, LayeredBake& b, const Face& f, float ground) {
  float bay = 4.0f;
  int shops = std::max(1, static_cast<int>((f.width - 1.0f) / bay));
  float used = shops * bay;
  glm::vec4 awning = kAwnings[kit.pick(5)];
  for (int i = 0; i < shops; ++i) {
    glm::vec3 c = f.centre + kUp * (ground + 1.8f) + f.along * (-used / 2 + bay * (i + 0.5f));
    bool lit = kit.chance(0.6f);
    panel(b.props, c, f.normal, bay - 0.6f, 2.6f, 0.04f, kDarkMetal);
    panel(b.shape, c, f.normal, bay - 0.9f, 2.3f, 0.06f, lit ? kLitWindow : kGlass, lit ? 0.8f : 0.0f);
  }
  // The awning: a sloping strip over the whole front.
  glm::vec3 top = f.centre + kUp * (ground + 3.6f) + f.normal * 0.05f;
  // The lip is half a metre lower and 1.25 m further out than the top edge, which gives the slope.
  // The second quad hangs 30 cm from the lip as a slightly darker valance.
  glm::vec3 lip = f.centre + kUp * (ground + 3.1f) + f.normal * 1.3f;
  glm::vec3 du = f.along * (used / 2);
  b.shape.quad(lip - du, lip + du, top + du, top - du, awning);
  b.fine.quad(lip - du - kUp * 0.3f, lip + du - kUp * 0.3f, lip + du, lip - du,
              shade(awning, 0.85f));
}

// Lists the four walls of a footprint with their outward normals. Each along equals kUp crossed
// with the normal, the same direction panel works out for itself; reversing one would turn that
// wall's awning quads inwards. A wall less than 1 m from the matching edge of the street rectangle
// counts as a street wall.
std::vector<Face> facesOf(glm::vec2 lo, glm::vec2 hi, const Rect& street) {
  glm::vec2 c = (lo + hi) * 0.5f;
  auto near = [](float a, float b) { return std::abs(a - b) < 1.0f; };
  return {
      {{c.x, 0, hi.y}, {0, 0, 1}, {1, 0, 0}, hi.x - lo.x, near(hi.y, street.max.y)},
      {{c.x, 0, lo.y}, {0, 0, -1}, {-1, 0, 0}, hi.x - lo.x, near(lo.y, street.min.y)},
      {{hi.x, 0, c.y}, {1, 0, 0}, {0, 0, -1}, hi.y - lo.y, near(hi.x, street.max.x)},
      {{lo.x, 0, c.y}, {-1, 0, 0}, {0, 0, 1}, hi.y - lo.y, near(lo.x, street.min.x)},
  };
}

// How high a wall is hidden by a neighbour standing within a few metres in front of it.
float hiddenBy(const Face& f, glm::vec2 lo, glm::vec2 hi, const CityLot& self,
               const std::vector<CityLot>& neighbours) {
  const float reach = 4.0f;
  glm::vec2 n{f.normal.x, f.normal.z};
  // The strip of ground in front of the wall.
  Rect front{lo, hi};
  if (n.x > 0) front = {{hi.x, lo.y}, {hi.x + reach, hi.y}};
  if (n.x < 0) front = {{lo.x - reach, lo.y}, {lo.x, hi.y}};
  if (n.y > 0) front = {{lo.x, hi.y}, {hi.x, hi.y + reach}};
  if (n.y < 0) front = {{lo.x, lo.y - reach}, {hi.x, lo.y}};
  float hidden = 0;
  for (const CityLot& o : neighbours) {
    // The building's own lot is in the list too, perhaps as a copy, so it is recognised by its
    // centre as well as by its address.
    if (&o == &self || o.centre == self.centre) continue;
    // The tallest neighbour in the strip decides, and overlapping any part of it counts for the
    // whole wall. With none there the result is 0.
    if (Rect::around(o.centre, o.size).overlaps(front)) hidden = std::max(hidden, o.height);
  }
  return hidden;
}

}  // namespace

void panel(MeshBuilder& b, glm::vec3 c, glm::vec3 n, float w, float h, float out, glm::vec4 color,
           float emission) {
  // For a level unit normal this is a unit vector along the wall, to the right as seen from in
  // front: +z gives +x. The corners then run anticlockwise from the lower left, so the quad faces
  // out along n.
  glm::vec3 u = glm::cross(kUp, n);
  glm::vec3 o = c + n * out, du = u * (w / 2), dv = kUp * (h / 2);
  b.quad(o - du - dv, o + du - dv, o + du + dv, o - du + dv, color, emission);
}

void makeBuilding(Kit& kit, LayeredBake& b, const CityLot& lot, const Rect& street,
                  const std::vector<CityLot>& neighbours, std::vector<Solid>& solids) {
  const float ground = kPavementHeight;
  glm::vec4 facade = shade(kFacades[std::clamp(lot.palette, 0, 7)], kit.uniform(0.92f, 1.05f));
  glm::vec4 trim = shade(facade, 1.18f);
  static constexpr glm::vec4 kRoofs[4] = {
      kRoof, {0.60f, 0.58f, 0.55f, 1}, {0.46f, 0.48f, 0.52f, 1}, {0.66f, 0.50f, 0.42f, 1}};
  glm::vec4 roof = kRoofs[kit.pick(4)];
  // Braced initialisers are evaluated left to right, so these draws keep a fixed order.
  WindowStyle style{kit.uniform(1.2f, 1.9f), kit.uniform(1.5f, 1.9f), kit.uniform(2.7f, 3.6f),
                    kit.chance(0.22f), shade(facade, 1.25f)};
  // Keeps panes at least 0.8 m apart; frames reach 0.15 m past each side, so half a metre of wall
  // remains between them.
  style.spacing = std::max(style.spacing, style.width + 0.8f);

  glm::vec2 lo = lot.centre - lot.size * 0.5f, hi = lot.centre + lot.size * 0.5f;
  float height = std::max(lot.height, 7.0f);
  // Tall ones step back for their top floors.
  float lower = height;
  // The lower part is a 4 m ground floor plus whole 3.3 m storeys: a height of 40 with a factor of
  // 0.6 gives 24, rounded to 7 storeys or 23.1, so lower is 27.1. Above 30 m this stays below the
  // full height, and lower equal to height means no step back.
  if (height > 30 && kit.chance(0.6f))
    lower = std::round(height * kit.uniform(0.55f, 0.75f) / 3.3f) * 3.3f + 4.0f;
  struct Section {
    glm::vec2 lo, hi;
    float y0, y1;
  };
  std::vector<Section> sections{{lo, hi, ground, ground + lower}};
  // The upper section is inset 2.5 m on every side, so a lot that steps back has to be more than 5
  // m wide both ways.
  if (lower < height)
    sections.push_back(
        {lo + glm::vec2(2.5f), hi - glm::vec2(2.5f), ground + lower, ground + height});

  for (std::size_t i = 0; i < sections.size(); ++i) {
    const Section& s = sections[i];
    glm::vec2 c = (s.lo + s.hi) * 0.5f, size = s.hi - s.lo;
    float h = s.y1 - s.y0;
    // Standing on the pavement or on the section below: its bottom is never seen.
    b.shape.box({c.x, s.y0 + h / 2, c.y}, {size.x, h, size.y}, facade, roof, 0, kFacesNoBottom);
    // One solid per section, matching the drawn walls; parapets and roof details add none.
    solids.push_back({{c.x, s.y0 + h / 2, c.y}, {size.x, h, size.y}});
    // Parapet and a trim band. The parapet lies on the roof, and the east and west lengths end
    // against the north and south ones: those faces are never seen.
    const float t = 0.35f;
    const unsigned acrossX = kFacesNoBottom, alongZ = kFaceTop | kFacePosX | kFaceNegX;
    b.shape.box({c.x, s.y1 + 0.3f, s.lo.y + t / 2}, {size.x, 0.6f, t}, trim, trim, 0, acrossX);
    b.shape.box({c.x, s.y1 + 0.3f, s.hi.y - t / 2}, {size.x, 0.6f, t}, trim, trim, 0, acrossX);
    b.shape.box({s.lo.x + t / 2, s.y1 + 0.3f, c.y}, {t, 0.6f, size.y - 2 * t}, trim, trim, 0,
                alongZ);
    b.shape.box({s.hi.x - t / 2, s.y1 + 0.3f, c.y}, {t, 0.6f, size.y - 2 * t}, trim, trim, 0,
                alongZ);
    bool first = i == 0;
    for (const Face& f : facesOf(s.lo, s.hi, street)) {
      Face wall = f;
      wall.street = f.street;
      // Windows start above the shops, or just above the terrace on an upper section, unless a
      // neighbour hides more. Beside a 12 m neighbour they start 12.5 m above the pavement; in a
      // 20 m section that leaves 6.9 m below the parapet margin, so 2 floors.
      float y0 = std::max(s.y0 + (first ? 4.0f : 0.4f),
                          kPavementHeight + hiddenBy(f, s.lo, s.hi, lot, neighbours) + 0.5f);
      windows(kit, b, wall, y0, s.y1 - 0.6f, style);
      if (first) {
        // A trim band over the ground floor all round.
        panel(b.props, f.centre + kUp * (s.y0 + 3.95f), f.normal, f.width, 0.3f, 0.02f, trim);
        if (f.street) shopFront(kit, b, wall, s.y0);
      }
    }
  }
  // Roof details on the top section: a plant room, sometimes a water tank or a mast.
  const Section& top = sections.back();
  glm::vec2 span = top.hi - top.lo;
  // Kept to the middle 40 percent of the roof each way. The mast below reuses this point and
  // stands on top of the plant room.
  glm::vec2 at = top.lo + span * glm::vec2(kit.uniform(0.3f, 0.7f), kit.uniform(0.3f, 0.7f));
  glm::vec3 unit{kit.uniform(3, 6), kit.uniform(1.8f, 3.0f), kit.uniform(3, 5)};
  b.shape.box({at.x, top.y1 + unit.y / 2, at.y}, unit, kConcrete, shade(kConcrete, 0.9f), 0,
              kFacesNoBottom);
  if (kit.chance(0.4f)) {
    glm::vec2 tank = top.lo + glm::vec2(2.5f, 2.5f);
    b.props.add(cb::makeCylinder(1.1f, 2.2f, 8),
          glm::translate(glm::mat4(1), {tank.x, top.y1 + 1.6f, tank.y}), kWood);
    b.props.add(cb::makeCylinder(1.25f, 0.3f, 8),
          glm::translate(glm::mat4(1), {tank.x, top.y1 + 2.85f, tank.y}), kMetal);
  }
  // The 8 m mast is placed by its middle, hence the 4 m offset; the glowing red ball sits at its
  // tip.
  if (height > 45) {
    b.props.add(cb::makeCylinder(0.12f, 8.0f, 6),
          glm::translate(glm::mat4(1), {at.x, top.y1 + unit.y + 4.0f, at.y}), kMetal);
    b.props.add(cb::makeSphere(0.3f, 6, 4),
          glm::translate(glm::mat4(1), {at.x, top.y1 + unit.y + 8.1f, at.y}), kRed, 1.0f);
  }
}

// Draws size, leaf colour and turn once and uses them for both forms, so the tree keeps its shape
// and place when one form replaces the other. All heights are multiples of s above base, which
// keeps the foot of the trunk on the ground at any scale.
void makeTree(Kit& kit, LayeredBake& bake, glm::vec3 base, float scale) {
  float s = scale * kit.uniform(0.85f, 1.2f);
  glm::vec4 leaves = kLeaves[kit.pick(4)];
  const float turn = kit.uniform(0, 6.28f);
  const glm::mat4 trunk = glm::translate(glm::mat4(1), base + glm::vec3(0, 1.3f * s, 0));
  glm::mat4 crown = glm::translate(glm::mat4(1), base + glm::vec3(0, 3.6f * s, 0));
  crown = glm::scale(glm::rotate(crown, turn, kUp), {1, 0.9f, 1});
  const glm::mat4 top =
      glm::translate(glm::mat4(1), base + glm::vec3(0.3f * s, 4.9f * s, -0.2f * s));
  LayeredBake::Trees& t = bake.treesAt(base);
  t.nearForm.add(cb::makeCylinder(0.17f * s, 2.6f * s, 6), trunk, kTrunk);
  t.nearForm.add(cb::makeSphere(1.75f * s, 7, 5), crown, leaves);
  t.nearForm.add(cb::makeSphere(1.2f * s, 6, 4), top, shade(leaves, 1.1f));
  // From a hundred metres a crown is a couple of dozen pixels across: its outline needs few sides.
  t.farForm.add(cb::makeCylinder(0.17f * s, 2.6f * s, 3), trunk, kTrunk);
  t.farForm.add(cb::makeSphere(1.75f * s, 5, 3), crown, leaves);
  t.farForm.add(cb::makeSphere(1.2f * s, 4, 2), top, shade(leaves, 1.1f));
}

glm::vec3 makeLampPost(MeshBuilder& b, glm::vec3 base, glm::vec3 towards, float armLength) {
  const float h = 6.6f;
  b.add(cb::makeCylinder(0.15f, 0.5f, 8),
        glm::translate(glm::mat4(1), base + glm::vec3(0, 0.25f, 0)), kDarkMetal);
  b.add(cb::makeCylinder(0.08f, h, 8), glm::translate(glm::mat4(1), base + glm::vec3(0, h / 2, 0)),
        kDarkMetal);
  glm::vec3 mid = base + glm::vec3(0, h - 0.05f, 0) + towards * (armLength / 2);
  // The box is not rotated, so towards has to run along x or z; a diagonal would give a broad
  // slab. abs keeps the size positive for arms reaching the negative way: (-1, 0, 0) with 1.6
  // gives 1.7 by 0.1 by 0.1.
  glm::vec3 size = glm::abs(towards) * armLength + glm::vec3(0.1f, 0.1f, 0.1f);
  b.box(mid, size, kDarkMetal);
  // This point is 6.4 m up, 10 cm under the arm. The housing in lampHeadMesh rises 12 cm above its
  // origin, so a head placed here reaches into the arm without a gap.
  return base + glm::vec3(0, h - 0.2f, 0) + towards * armLength;
}

// Builds a new mesh on each call, so call it once and share the result among the lamps. The
// glowing box is smaller than the housing and shows 7 cm below it.
cb::MeshPtr lampHeadMesh() {
  MeshBuilder b;
  b.box({0, 0.06f, 0}, {0.40f, 0.12f, 0.80f}, kDarkMetal);
  b.box({0, -0.03f, 0}, {0.30f, 0.08f, 0.66f}, kLampLight, 1.0f);
  return cb::share(b.build("LampHead"));
}

// Undersides of things under knee height face the ground: no camera on or over the street sees
// them.
void makeBench(MeshBuilder& b, const Frame& f, glm::vec3 at) {
  // The legs reach 0.44 m and the seat starts at 0.41 m, so they overlap instead of leaving a gap.
  // The back is at negative z, which makes the bench face +z.
  b.box(f, at + glm::vec3(0, 0.45f, 0), {1.8f, 0.08f, 0.5f}, kWood, 0, kFacesNoBottom);
  b.box(f, at + glm::vec3(0, 0.75f, -0.24f), {1.8f, 0.4f, 0.06f}, kWood, 0, kFacesNoBottom);
  for (float x : {-0.75f, 0.75f})
    b.box(f, at + glm::vec3(x, 0.22f, 0), {0.08f, 0.44f, 0.45f}, kDarkMetal, 0, kFacesNoBottom);
}

void makeCar(LayeredBake& b, const Frame& f, glm::vec3 at, glm::vec4 color) {
  b.shape.box(f, at + glm::vec3(0, 0.55f, 0), {1.8f, 0.7f, 4.2f}, color, 0, kFacesNoBottom);
  // The cabin stands on the body; the glass band shows only on the cabin's sides, its other faces
  // lie inside it.
  b.shape.box(f, at + glm::vec3(0, 1.15f, -0.2f), {1.6f, 0.55f, 2.2f}, shade(color, 0.9f), 0,
              kFacesNoBottom);
  // The glass is 4 cm wider than the cabin, so it stands 2 cm proud on each side and stays
  // visible.
  b.shape.box(f, at + glm::vec3(0, 1.15f, -0.2f), {1.64f, 0.4f, 2.0f}, kGlass, 0,
              kFacePosX | kFaceNegX);
  // Wheels are boxes resting on the ground at the height of at; they stick out 5 cm past the body,
  // whose half width is 0.9.
  for (float x : {-0.8f, 0.8f})
    for (float z : {-1.3f, 1.3f})
      b.fine.box(f, at + glm::vec3(x, 0.3f, z), {0.3f, 0.6f, 0.6f}, kDarkMetal, 0, kFacesNoBottom);
}

}  // namespace game::city
