/*
 * Builds buses out of boxes and cylinders from the measures in BusShape, with z running forward, y
 * up and the doors on the +x side. Body pieces are gathered into two merged meshes, one painted by
 * the livery material and one drawn with the shared trim material; wheels and doors stay separate
 * objects. buildBus makes the root with its physics, then passes one BusObjects record through the
 * steps that follow. Their order matters, since the vehicle takes its wheels and the way points
 * their doors from that record. buildBusModel uses the looks step alone.
 */
#include "game/scenes/buses/bus_builder.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/physics/box_collider.hpp"
#include "engine/physics/rigid_body.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/mesh_shapes.hpp"
#include "game/scenes/buses/bus_parts.hpp"

namespace game {

using namespace cb;

namespace {

const glm::vec4 kWhite{1, 1, 1, 1};
const glm::vec4 kGlass{0.14f, 0.20f, 0.30f, 1};
const glm::vec4 kRoofWhite{0.95f, 0.95f, 0.93f, 1};
const glm::vec4 kTrim{0.18f, 0.18f, 0.20f, 1};
const glm::vec4 kBlack{0.06f, 0.06f, 0.07f, 1};
const glm::vec4 kWell{0.08f, 0.08f, 0.09f, 1};
const glm::vec4 kTyre{0.08f, 0.08f, 0.09f, 1};
const glm::vec4 kHub{0.78f, 0.80f, 0.82f, 1};
const glm::vec4 kChrome{0.80f, 0.82f, 0.85f, 1};
const glm::vec4 kLamp{1.0f, 0.96f, 0.78f, 1};
const glm::vec4 kTail{0.85f, 0.10f, 0.08f, 1};
const glm::vec4 kAmber{1.0f, 0.62f, 0.10f, 1};
const glm::vec4 kSign{1.0f, 0.78f, 0.25f, 1};

// Bakes livery pieces (white, tinted by the livery material) and trim pieces apart.
struct BodyBake {
  MeshMerger livery;
  MeshMerger trim;
};

bool inDoor(const BusShape& s, float z, float margin) {
  return std::any_of(s.doors.begin(), s.doors.end(),
                     [&](const DoorShape& d) { return std::abs(z - d.z) < d.width / 2 + margin; });
}

// The lower body with an arch over each axle, the window band with its pillars, the roof.
void bakeSides(BodyBake& b, const BusShape& s, glm::vec4 roof) {
  const VehicleTuning& t = s.tuning;
  const float boxFront = s.front() - s.hoodLength;
  const float length = boxFront - s.back();
  const float mid = (boxFront + s.back()) / 2;
  // A wheel radius of 0.5 gives an arch 1.08 high that reaches 0.64 to either side of its axle.
  const float archTop = t.wheelRadius * 2 + 0.08f;
  const float arch = t.wheelRadius + 0.14f;
  const float w = s.width;
  bakeBox(b.livery, {0, (archTop + s.beltLine) / 2, mid}, {w, s.beltLine - archTop, length},
          kWhite);
  // From here the strip below the arch tops is filled from back to front, and `from` marks how far
  // it is done. The axles must therefore be sorted, whatever order the tuning lists them in.
  float from = s.back();
  std::vector<float> axles;
  for (const AxleTuning& a : t.axles) axles.push_back(a.z);
  std::sort(axles.begin(), axles.end());
  for (std::size_t i = 0; i < axles.size(); ++i) {
    const float z = axles[i];
    // With arch at 0.64, axles less than 1.68 apart are paired: those at -3.4 and -2.1 share one
    // arch from -4.04 to -1.46.
    const bool paired = i + 1 < axles.size() && axles[i + 1] - z < 2 * arch + 0.4f;
    const float to = paired ? axles[i + 1] : z;  // close axles share one long arch
    // Skipped when the arch begins at or behind the finished part, where the panel would have no
    // length or a negative one.
    if (z - arch > from)
      bakeBox(b.livery, {0, (s.bottom + archTop) / 2, (from + z - arch) / 2},
              {w, archTop - s.bottom, z - arch - from}, kWhite);
    // The dark well is set in 0.35 from each flank, so the opening reads as a recess.
    bakeBox(b.trim, {0, (s.bottom + archTop) / 2, (z + to) / 2},
            {w - 0.7f, archTop - s.bottom, to - z + 2 * arch}, kWell);
    from = to + arch;
    // The second axle of a pair is already covered. A third close one is not joined to them but
    // gets an arch of its own.
    if (paired) ++i;
  }
  if (from < boxFront)
    bakeBox(b.livery, {0, (s.bottom + archTop) / 2, (from + boxFront) / 2},
            {w, archTop - s.bottom, boxFront - from}, kWhite);
  // A dark skirt line along the bottom edge.
  bakeBox(b.trim, {0, s.bottom + 0.06f, mid}, {w + 0.02f, 0.12f, length + 0.02f}, kTrim);

  // The window band is a single glass box, set in 0.02 from the body on each side so that the
  // pillars stand out in front of it.
  bakeBox(b.trim, {0, (s.beltLine + s.windowTop) / 2, mid},
          {w - 0.04f, s.windowTop - s.beltLine, length - 0.04f}, kGlass);
  // Plain white means a roof in the livery's colour, so it goes into the tinted mesh. Any other
  // colour goes into the trim, where the livery cannot tint it; the pillars follow the roof.
  const bool whiteRoof = roof != kWhite;
  MeshMerger& roofBake = whiteRoof ? b.trim : b.livery;
  bakeBox(roofBake, {0, (s.windowTop + s.top) / 2, mid}, {w, s.top - s.windowTop, length}, roof);
  // A slightly narrower cap makes the roof edge read as rounded.
  bakeBox(roofBake, {0, s.top + 0.05f, mid}, {w - 0.24f, 0.1f, length - 0.3f}, roof);
  // Window pillars, none across a doorway on the kerb side.
  const float pitch = s.length > 13 ? 1.5f : 1.35f;
  // With the back at -6, the box front at 6 and a pitch of 1.35, pillars run from -5.65 to 5.15,
  // nine on a side without doors.
  for (float z = s.back() + 0.35f; z < boxFront - 0.8f; z += pitch) {
    const glm::vec3 size{0.03f, s.windowTop - s.beltLine, 0.14f};
    bakeBox(roofBake, {-w / 2, (s.beltLine + s.windowTop) / 2, z}, size, roof);
    if (!inDoor(s, z, 0.1f))
      bakeBox(roofBake, {w / 2, (s.beltLine + s.windowTop) / 2, z}, size, roof);
  }
  // The rear window and engine grille.
  bakeBox(b.trim, {0, (s.beltLine + s.windowTop) / 2 + 0.05f, s.back() - 0.01f},
          {w - 0.4f, s.windowTop - s.beltLine - 0.2f, 0.03f}, kGlass);
  bakeBox(b.trim, {0, s.bottom + 0.55f, s.back() - 0.01f}, {w - 0.7f, 0.35f, 0.03f}, kTrim);
}

// Works from two planes: `face`, where the windscreen stands, and s.front(), the tip of the
// bonnet. They coincide when hoodLength is 0.
void bakeFront(BodyBake& b, const BusShape& s, int mode) {
  const float w = s.width;
  const float face = s.front() - s.hoodLength;
  // Windscreen: deep on the city bus, higher over the bonnet on the others.
  const float screenLow =
      s.hoodLength > 0 ? s.hoodTop + 0.1f : s.beltLine - (mode == 0 ? 0.7f : 0.35f);
  bakeBox(b.trim, {0, (screenLow + s.windowTop) / 2, face + 0.01f},
          {w - 0.2f, s.windowTop - screenLow, 0.03f}, kGlass);
  // The centre bar lies 0.01 further out than the pane, since faces in the same plane would
  // flicker against each other.
  bakeBox(b.trim, {0, (screenLow + s.windowTop) / 2, face + 0.02f},
          {0.06f, s.windowTop - screenLow, 0.03f}, kTrim);
  // The route sign over the windscreen.
  if (mode != 1)
    bakeBox(b.trim, {0, s.windowTop + 0.17f, face + 0.015f}, {w * 0.64f, 0.24f, 0.03f}, kSign,
            0.9f);
  else bakeBox(b.trim, {0, s.windowTop + 0.19f, face + 0.015f}, {w * 0.6f, 0.26f, 0.03f}, kBlack);

  // Lamps start on the flat face; a bonnet moves them to its tip, level with the grille.
  float lampZ = face;
  float lampY = 0.85f;
  if (s.hoodLength > 0) {
    // The bonnet, its black grille and the front wings over the wheels.
    const float hoodMid = s.front() - s.hoodLength / 2;
    bakeBox(b.livery, {0, (s.bottom + 0.25f + s.hoodTop) / 2, hoodMid},
            {w - 0.3f, s.hoodTop - s.bottom - 0.25f, s.hoodLength}, kWhite);
    bakeBox(b.trim, {0, s.hoodTop - 0.45f, s.front() + 0.01f}, {w * 0.45f, 0.6f, 0.03f}, kBlack);
    for (float x : {-1.0f, 1.0f})
      bakeBox(b.livery, {x * (w / 2 - 0.2f), s.tuning.wheelRadius * 2 + 0.12f, hoodMid},
              {0.4f, 0.1f, s.hoodLength}, kWhite);
    lampZ = s.front();
    lampY = s.hoodTop - 0.45f;
  }
  if (s.hoodLength == 0)  // a dark grille band between the headlights
    bakeBox(b.trim, {0, 0.85f, face + 0.015f}, {w - 1.3f, 0.16f, 0.03f}, kTrim);
  // The bumper reaches 0.01 into the front and 0.13 out of it, so no gap shows between them.
  bakeBox(b.trim, {0, 0.5f, s.front() + 0.06f}, {w + 0.04f, 0.3f, 0.14f},
          mode == 1 ? kBlack : kTrim);
  bakeBox(b.trim, {0, 0.5f, s.back() - 0.06f}, {w + 0.04f, 0.3f, 0.14f},
          mode == 1 ? kBlack : kTrim);
  for (float x : {-1.0f, 1.0f}) {
    // On a bus 2.5 wide the headlights sit at 0.825 with a bonnet, which keeps them within its
    // half width of 1.1, and at 0.9 without one.
    const float lx = s.hoodLength > 0 ? x * (w * 0.33f) : x * (w / 2 - 0.35f);
    bakeBox(b.trim, {lx, lampY, lampZ + 0.02f}, {0.44f, 0.22f, 0.04f}, kLamp, 1.0f);
    bakeBox(b.trim, {x * (w / 2 - 0.12f), lampY, lampZ + 0.02f}, {0.14f, 0.14f, 0.04f}, kAmber,
            0.6f);
    bakeBox(b.trim, {x * (w / 2 - 0.2f), 1.05f, s.back() - 0.02f}, {0.22f, 0.38f, 0.04f}, kTail,
            0.5f);
    // Mirrors on short arms ahead of the windscreen.
    bakeBox(b.trim, {x * (w / 2 + 0.12f), s.windowTop - 0.15f, face + 0.25f}, {0.26f, 0.06f, 0.06f},
            kBlack);
    bakeBox(b.trim, {x * (w / 2 + 0.24f), s.windowTop - 0.45f, face + 0.25f}, {0.05f, 0.5f, 0.2f},
            kBlack);
  }
}

// What sets each mode apart: the school bus's black rails and roof lamps, the coach's stripe and
// luggage bays, the city bus's white roof band.
void bakeDetails(BodyBake& b, const BusShape& s, int mode) {
  const float w = s.width;
  const float boxFront = s.front() - s.hoodLength;
  const float length = boxFront - s.back();
  const float mid = (boxFront + s.back()) / 2;
  if (mode == 1) {
    for (float y : {s.beltLine - 0.05f, 1.05f, 0.7f})
      bakeBox(b.trim, {0, y, mid}, {w + 0.02f, 0.07f, length - 0.02f}, kBlack);
    for (float x : {-0.8f, 0.8f})
      for (float z : {boxFront - 0.1f, s.back() + 0.1f}) {
        bakeBox(b.trim, {x, s.top - 0.12f, z + (z > 0 ? 0.02f : -0.02f)}, {0.2f, 0.2f, 0.04f},
                kTail, 0.7f);
        bakeBox(b.trim, {x * 0.7f, s.top - 0.12f, z + (z > 0 ? 0.02f : -0.02f)},
                {0.16f, 0.16f, 0.04f}, kAmber, 0.6f);
      }
    // The stop arm folded against the driver's side.
    bakeBox(b.trim, {-w / 2 - 0.03f, s.beltLine - 0.35f, boxFront - 1.0f}, {0.03f, 0.4f, 0.4f},
            kTail);
  } else if (mode == 2) {
    bakeBox(b.trim, {0, s.beltLine - 0.18f, mid}, {w + 0.02f, 0.12f, length - 0.02f}, kTrim);
    // Two white sweeps along the flank.
    bakeBox(b.trim, {0, s.bottom + 0.95f, mid}, {w + 0.02f, 0.16f, length - 0.02f}, kRoofWhite);
    // Shifting the centre back by 1.5 and shortening by 3 keeps the rear end in place and stops
    // this sweep 3 short of the box front.
    bakeBox(b.trim, {0, s.bottom + 0.72f, mid - 1.5f}, {w + 0.02f, 0.07f, length - 3.0f},
            kRoofWhite);
    for (float z = s.back() + 2.2f; z < boxFront - 3.5f; z += 1.9f)
      for (float x : {-1.0f, 1.0f})
        if (x < 0 || !inDoor(s, z, 0.9f))
          bakeBox(b.trim, {x * (w / 2 + 0.005f), s.bottom + 0.45f, z}, {0.01f, 0.04f, 1.6f}, kTrim);
    bakeBox(b.trim, {0, s.top + 0.12f, s.back() + 2.0f}, {1.4f, 0.16f, 1.6f}, kChrome);
  } else {
    bakeBox(b.trim, {0, s.beltLine - 0.12f, mid}, {w + 0.02f, 0.08f, length - 0.02f}, kRoofWhite);
    // The roof unit's underside lies at top + 0.07, sunk 0.03 into the roof cap, so it does not
    // seem to float.
    bakeBox(b.trim, {0, s.top + 0.18f, s.back() + 1.6f}, {1.6f, 0.22f, 2.2f}, kRoofWhite);
  }
}

// Tyre and hub in one mesh, made once per mode: every wheel of every bus of a mode shares it,
// so a bus's wheels draw in one instanced call. The tyre's axle lies along x.
const MeshPtr& wheelMesh(int mode) {
  // The mode indexes this array directly, so it must already be clamped. Meshes are made on first
  // use and kept for the rest of the run.
  static std::array<MeshPtr, kBusModeCount> meshes;
  MeshPtr& mesh = meshes[static_cast<std::size_t>(mode)];
  if (!mesh) {
    const VehicleTuning& t = busShape(mode).tuning;
    // A quarter turn about z lays the upright cylinders along x.
    const glm::mat4 onSide = glm::rotate(glm::mat4(1), glm::radians(90.0f), glm::vec3(0, 0, 1));
    MeshMerger m;
    m.add(makeCylinder(t.wheelRadius, t.wheelWidth, 14, kTyre), onSide);
    // The hub stands out 0.01 on each side of the tyre and the chrome bar 0.02, so neither is
    // hidden; the bar also lets the wheel be seen turning.
    m.add(makeCylinder(t.wheelRadius * 0.55f, t.wheelWidth + 0.02f, 10, kHub), onSide);
    bakeBox(m, {0, 0, 0}, {t.wheelWidth + 0.04f, t.wheelRadius * 0.9f, 0.1f}, kChrome);
    Mesh built = m.build();
    built.name = "bus wheel";
    mesh = share(std::move(built));
  }
  return mesh;
}

// The mesh hangs on a child, and the object returned is its bare holder, which the vehicle gets as
// its wheel.
SceneObject& makeWheel(Scene& scene, SceneObject& bus, const std::string& name, int mode) {
  SceneObject& w = scene.create(name, &bus);
  scene.create("Tyre", &w).add<MeshRenderer>(wheelMesh(mode), busTrimMaterial());
  return w;
}

SceneObject& point(Scene& scene, SceneObject& parent, const std::string& name, glm::vec3 at) {
  SceneObject& o = scene.create(name, &parent);
  o.setLocalPosition(at);
  return o;
}

// Fills rows from front to back, up to four seats across, their places scaled to the bus width. A
// seat left out at a doorway uses up no number, so the names run on without gaps.
void placeSeats(Scene& scene, SceneObject& bus, const BusShape& s, BusObjects& out) {
  const float k = s.width / 2.5f;
  const float xs[] = {-0.95f * k, -0.5f * k, 0.5f * k, 0.95f * k};
  int n = 0;
  const float y = s.floor + 0.45f;
  // The 0.01 absorbs rounding so that no row lands on cabinBack. From 4 to -4 at a pitch of 0.8
  // there are ten rows, the last at -3.2, and the bench point follows at -4.8.
  for (float z = s.cabinFront; z > s.cabinBack + 0.01f; z -= s.seatPitch)
    for (float x : xs)
      if (x < 0 || !inDoor(s, z, 0.3f))
        out.seats.push_back(&point(scene, bus, "Seat" + std::to_string(n++), {x, y, z}));
  // The back bench runs across the aisle.
  out.seats.push_back(
      &point(scene, bus, "Seat" + std::to_string(n++), {0, y, s.cabinBack - s.seatPitch}));
}

// Must run after the doors are built. Points along the aisle come first, then two for each door,
// and all share one numbering.
void placeWayPoints(Scene& scene, SceneObject& bus, const BusShape& s, BusObjects& out) {
  int n = 0;
  auto add = [&](glm::vec3 at) -> SceneObject& {
    SceneObject& o = point(scene, bus, "InnerWayPoint" + std::to_string(n++), at);
    out.innerWayPoints.push_back(&o);
    return o;
  };
  const float y = s.floor;
  // With the cabin from 4 to -4 and a pitch of 0.8, this gives eight points from 4.4 down to -4.
  for (float z = s.cabinFront + 0.4f; z > s.cabinBack - s.seatPitch; z -= 1.2f) add({0, y, z});
  for (BusDoor& d : out.doors) {
    const float z = d.door->localPosition().z;
    // The door's place in out.doors is also its index in s.doors, because buildBusLooks adds the
    // doors in that order.
    const DoorShape& shape = s.doors[static_cast<std::size_t>(&d - out.doors.data())];
    // The path leads from just inside the door side to the middle of the aisle, both points at the
    // same z, so that leg runs straight across the bus.
    d.path.push_back(&add({s.width / 2 - 0.45f, y, z - shape.width / 2}));
    d.path.push_back(&add({0, y, z - shape.width / 2}));
  }
}

}  // namespace

// Made at the first call and shared from then on. Being white, it leaves the colours baked into
// the meshes as they are.
MaterialPtr busTrimMaterial() {
  static const MaterialPtr m = makeMaterial({1, 1, 1, 1}, "bus_trim");
  return m;
}

// `at` is the centre of the box, which is why callers pass midpoints such as (bottom + top) / 2.
void bakeBox(MeshMerger& merger, glm::vec3 at, glm::vec3 size, glm::vec4 colour, float emission) {
  merger.add(makeBox(size), glm::translate(glm::mat4(1), at), colour, emission);
}

namespace {

// What a bus looks like, on `bus`: the painted body, its trim, the wheels and the doors.
void buildBusLooks(Scene& scene, SceneObject& bus, int m, const MaterialPtr& livery,
                   BusObjects& out) {
  const BusShape& s = busShape(m);
  BodyBake bake;
  // Mode 1 passes plain white and so gets its roof in the livery colour; the others get a fixed
  // off-white.
  bakeSides(bake, s, m == 1 ? kWhite : kRoofWhite);
  bakeFront(bake, s, m);
  bakeDetails(bake, s, m);
  // The doorways go into the trim here because the mesh is built just below, and pieces added
  // after that would not be in it.
  for (int i = 0; i < static_cast<int>(s.doors.size()); ++i) bakeBusDoorWay(bake.trim, s, i);
  SceneObject& body = scene.create("Body", &bus);
  body.add<MeshRenderer>(share(bake.livery.build()), livery);
  SceneObject& trim = scene.create("Trim", &bus);
  trim.add<MeshRenderer>(share(bake.trim.build()), busTrimMaterial());

  const VehicleTuning& t = s.tuning;
  // Wheels are listed axle by axle, left before right, so axle 1's right wheel has index 3. The
  // vehicle's own list keeps this order.
  for (std::size_t a = 0; a < t.axles.size(); ++a)
    for (int side = 0; side < 2; ++side) {
      SceneObject& w =
          makeWheel(scene, bus, "Wheel" + std::to_string(a) + (side == 0 ? "L" : "R"), m);
      // A centre height of one wheel radius puts the bottom of the tyre at the bus's y 0.
      w.setLocalPosition(
          {(side == 0 ? -1.0f : 1.0f) * t.axles[a].halfTrack, t.wheelRadius, t.axles[a].z});
      out.wheels.push_back(&w);
    }
  for (int i = 0; i < static_cast<int>(s.doors.size()); ++i) {
    out.doors.push_back(buildBusDoor(scene, bus, s, i, livery));
    out.doorHandles.push_back(out.doors.back().handle);
  }
}

// Indexed by the clamped mode, so it needs a name for each of the kBusModeCount modes.
const char* const kBusNames[] = {"CityBus", "SchoolBus", "Coach"};

}  // namespace

BusObjects buildBus(Scene& scene, int mode, int colour, glm::vec3 at, float yawDegrees) {
  // A colour out of range takes the nearest valid one. The chosen index is recorded only here, as
  // the overload below knows just the material.
  const int c = std::clamp(colour, 0, busColourCount - 1);
  BusObjects out = buildBus(scene, mode, busMaterial(mode, c), at, yawDegrees);
  out.colour = c;
  return out;
}

BusObjects buildBus(Scene& scene, int mode, const MaterialPtr& livery, glm::vec3 at,
                    float yawDegrees) {
  // Clamped before any table is read: -2 builds the first kind of bus, and a number past the end
  // the last.
  const int m = std::clamp(mode, 0, kBusModeCount - 1);
  const BusShape& s = busShape(m);
  BusObjects out;
  out.mode = m;
  out.livery = livery;
  out.framing = {s.cameraDistance, s.cameraHeight};

  SceneObject& bus = scene.create(kBusNames[m]);
  bus.tag = "Player";
  bus.setPositionAndRotation(at, glm::angleAxis(glm::radians(yawDegrees), glm::vec3(0, 1, 0)));
  out.root = &bus;
  // Some spin damping keeps the long body from wagging after a hard turn.
  bus.add<RigidBody>()->angularDrag = 0.3f;
  auto* box = bus.add<BoxCollider>();
  // The box spans bottom to top only, leaving the space beneath to the wheels. With 0.35 and 3.0
  // it is 2.65 high and centred at 1.675.
  box->size = {s.width, s.top - s.bottom, s.length};
  box->center = {0, (s.top + s.bottom) / 2, 0};
  auto* v = bus.add<VehicleController>();
  v->tuning = s.tuning;
  out.vehicle = v;

  buildBusLooks(scene, bus, m, livery, out);
  // The wheels exist only once buildBusLooks has run, so the vehicle receives them here and not
  // where it is added.
  for (const Ref<SceneObject>& w : out.wheels) v->wheels.push_back(w);
  placeSeats(scene, bus, s, out);
  placeWayPoints(scene, bus, s, out);
  // Comes last so that it gets the record with wheels, doors, seats and way points filled in.
  addBusCarComponent(scene, s, out);
  return out;
}

// Makes a bus to look at, with no rigid body, collider, vehicle, seats or way points. The record
// of parts is dropped on return, while the objects stay in the scene under the returned root.
SceneObject& buildBusModel(Scene& scene, SceneObject* parent, int mode, const MaterialPtr& livery) {
  const int m = std::clamp(mode, 0, kBusModeCount - 1);
  SceneObject& bus = scene.create(std::string(kBusNames[m]) + "Model", parent);
  BusObjects parts;
  buildBusLooks(scene, bus, m, livery, parts);
  return bus;
}

}  // namespace game
