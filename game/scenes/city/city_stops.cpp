// The bus stops of all three modes: a root object per stop in the kerb lane at its bay's centre,
// with the painted bay and its four zones, the shelter, the sign and the spots riders and buses
// use. Meshes are shared per mode, so all stops draw in a few calls.

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/mesh_shapes.hpp"
#include "game/scenes/city/city_parts.hpp"
#include "game/scenes/city/city_props.hpp"
#include "game/scenes/city/city_style.hpp"
#include "game/scenes/city/name_plate.hpp"

namespace game::city {

namespace {

using namespace colors;
// In a stop's space: the kerb lane's centre is x = 0, the pavement runs from x = 1.75 to 5.75.
constexpr float kKerbX = CityPlan::kLaneWidth / 2;
constexpr float kShelterX = kKerbX + 2.85f;
constexpr float kShelterHalf = 2.5f;

cb::MeshPtr bayMesh() {
  MeshBuilder b;
  const float w = kBayWidth / 2, l = kBayLength / 2, t = 0.2f, y = kBayPaintHeight;
  b.floor(-w, -l, w, -l + t, y, kYellowPaint);
  b.floor(-w, l - t, w, l, y, kYellowPaint);
  b.floor(-w, -l, -w + t, l, y, kYellowPaint);
  b.floor(w - t, -l, w, l, y, kYellowPaint);
  // Slanting hatches across both ends.
  for (float end : {-1.0f, 1.0f})
    for (int k = 0; k < 3; ++k) {
      float z = end * (l - 0.9f - 1.0f * k);
      glm::vec3 a{-w + t, y, z - 0.5f}, c{w - t, y, z + 0.5f};
      glm::vec3 d = glm::vec3(0, 0, 0.14f);
      b.quad(a - d, a + d, c + d, c - d, kYellowPaint);
    }
  // BUS in block letters across the lane, upright for a driver coming in.
  auto letter = [&](float x0, std::initializer_list<glm::vec4> strokes) {
    const float w = 0.8f, h = 2.0f, z0 = -1.0f;
    for (glm::vec4 r : strokes)
      b.floor(x0 + r.x * w, z0 + r.y * h, x0 + r.z * w, z0 + r.w * h, y, kYellowPaint);
  };
  const float sw = 0.18f, sh = 0.08f;  // stroke widths as parts of a letter's width and height
  letter(-1.35f, {{0, 0, sw, 1},
                  {0, 1 - sh, 1, 1},
                  {0, 0.5f - sh / 2, 1, 0.5f + sh / 2},
                  {0, 0, 1, sh},
                  {1 - sw, 0, 1, 1}});
  letter(-0.4f, {{0, 0, sw, 1}, {1 - sw, 0, 1, 1}, {0, 0, 1, sh}});
  letter(0.55f, {{0, 1 - sh, 1, 1},
                 {0, 0.5f, sw, 1},
                 {0, 0.5f - sh / 2, 1, 0.5f + sh / 2},
                 {1 - sw, 0, 1, 0.5f},
                 {0, 0, 1, sh}});
  return cb::share(b.build("Bay"));
}

// The shelter round its own origin on the pavement: back to the buildings (+x), open to the road.
cb::MeshPtr shelterMesh(int mode) {
  MeshBuilder b;
  const float d = 0.8f, h = kShelterHalf, top = 2.6f;
  for (float x : {-d, d})
    for (float z : {-h + 0.05f, h - 0.05f}) b.box({x, top / 2, z}, {0.1f, top, 0.1f}, kDarkMetal);
  b.box({0, top + 0.08f, 0}, {2 * d + 0.6f, 0.16f, 2 * h + 0.3f}, kModes[mode], kWhite);
  b.box({0.15f, top - 0.05f, 0}, {2 * d + 0.3f, 0.05f, 2 * h}, kLampLight, kLampLight, 1.0f);
  // The bench along the back, an advert lit at night on the upstream side.
  b.box({d - 0.35f, 0.45f, 0}, {0.45f, 0.08f, 3.6f}, kWood);
  for (float z : {-1.5f, 1.5f}) b.box({d - 0.35f, 0.22f, z}, {0.4f, 0.44f, 0.08f}, kDarkMetal);
  b.box({0, 1.3f, -h + 0.05f}, {1.3f, 1.9f, 0.08f}, kDarkMetal);
  panel(b, {0, 1.3f, -h + 0.05f}, {0, 0, 1}, 1.1f, 1.7f, 0.05f, kAwnings[(mode + 2) % 5], 0.9f);
  panel(b, {0, 1.3f, -h + 0.05f}, {0, 0, -1}, 1.1f, 1.7f, 0.05f, kModes[mode], 0.9f);
  return cb::share(b.build("Shelter"));
}

cb::MeshPtr shelterGlass() {
  MeshBuilder b;
  const float d = 0.8f, h = kShelterHalf;
  b.box({d, 1.4f, 0}, {0.03f, 2.2f, 2 * h - 0.1f}, {1, 1, 1, 1});
  b.box({0.1f, 1.4f, h - 0.05f}, {1.4f, 2.2f, 0.03f}, {1, 1, 1, 1});
  return cb::share(b.build("ShelterGlass"));
}

// The sign pole and its mode board: a white bus on the mode's colour, seen from both ways.
cb::MeshPtr signMesh(int mode) {
  MeshBuilder b;
  b.add(cb::makeCylinder(0.05f, 3.1f, 8), glm::translate(glm::mat4(1), {0, 1.55f, 0}), kMetal);
  b.box({0, 2.75f, 0}, {0.06f, 0.7f, 0.7f}, kWhite);
  b.box({0, 2.75f, 0}, {0.08f, 0.6f, 0.6f}, kModes[mode]);
  for (float side : {-1.0f, 1.0f}) {
    panel(b, {side * 0.05f, 2.8f, 0}, {side, 0, 0}, 0.4f, 0.2f, 0.0f, kWhite);
    panel(b, {side * 0.05f, 2.65f, 0}, {side, 0, 0}, 0.34f, 0.06f, 0.0f, kWhite);
  }
  return cb::share(b.build("StopSign"));
}

// The name plate under the board, its picture on both faces.
cb::MeshPtr plateMesh() {
  cb::Mesh m;
  const float w = 0.75f, h = 0.15f, y = 2.2f;
  for (float side : {-1.0f, 1.0f}) {
    auto base = static_cast<std::uint32_t>(m.positions.size());
    float x = side * 0.045f;
    // Seen from +x the picture runs towards -z; from -x towards +z.
    m.positions.insert(
        m.positions.end(),
        {{x, y - h, side * w}, {x, y - h, -side * w}, {x, y + h, -side * w}, {x, y + h, side * w}});
    m.uvs.insert(m.uvs.end(), {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    for (int i = 0; i < 4; ++i) m.normals.push_back({side, 0, 0});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  m.recalculateBounds();
  m.name = "NamePlate";
  return cb::share(std::move(m));
}

}  // namespace

void buildStops(Kit& kit, CityObjects& out) {
  cb::MeshPtr bay = bayMesh(), glass = shelterGlass(), plate = plateMesh();
  cb::MeshPtr shelters[3] = {shelterMesh(0), shelterMesh(1), shelterMesh(2)};
  cb::MeshPtr signs[3] = {signMesh(0), signMesh(1), signMesh(2)};
  for (const CityStop& stop : kit.plan.stops) {
    int mode = std::clamp(stop.mode, 0, 2);
    CityStopObjects s;
    s.name = stop.name;
    s.mode = mode;
    const KerbPlace& p = stop.place;
    cb::SceneObject& root = makeObject(kit.scene, "Stop " + stop.name, nullptr,
                                       {p.position.x, 0, p.position.y}, p.heading);
    s.root = &root;

    cb::SceneObject& bayObject = makeObject(kit.scene, "Bay", &root);
    addMesh(bayObject, bay, kit.materials.solid);
    s.bay = &bayObject;
    // Four zones over the bay's quarters, kept inside its paint so a bus passing in the next
    // lane touches none of them.
    const float zx = 0.75f, zz = kBayLength / 4, zoneSize[3] = {1.2f, 2.5f, kBayLength / 2 - 1.0f};
    const glm::vec2 quarter[4] = {{-zx, zz}, {zx, zz}, {-zx, -zz}, {zx, -zz}};
    for (int k = 0; k < 4; ++k)
      s.bayZones[static_cast<std::size_t>(k)] =
          &makeZone(kit.scene, "BayZone" + std::to_string(k), &root,
                    {quarter[k].x, 0, quarter[k].y}, 0, {zoneSize[0], zoneSize[1], zoneSize[2]});
    for (int k = 0; k < 3; ++k)
      s.parkingSpots[static_cast<std::size_t>(k)] =
          &makeObject(kit.scene, "ParkingSpot" + std::to_string(k), &root);

    cb::SceneObject& shelter =
        makeObject(kit.scene, "Shelter", &root, {kShelterX, kPavementHeight, 0});
    addMesh(shelter, shelters[mode], kit.materials.solid);
    cb::SceneObject& pane = makeObject(kit.scene, "Glass", &shelter);
    addMesh(pane, glass, kit.materials.glass);
    addSolid(shelter, {0.8f, 1.4f, 0}, {0.15f, 2.8f, 2 * kShelterHalf});
    addSolid(shelter, {0, 2.68f, 0}, {2.2f, 0.16f, 2 * kShelterHalf + 0.3f});
    auto* block = shelter.add<cb::NavSurface>();
    block->drivable = false;
    block->walkable = true;
    block->area = 0;
    block->setBox({0.55f, 1.3f, 0}, {0.9f, 2.6f, 2 * kShelterHalf});
    s.shelter = &shelter;

    cb::SceneObject& sign = makeObject(kit.scene, "Sign", &root,
                                       {kKerbX + 0.5f, kPavementHeight, kBayLength / 2 - 1.0f});
    addMesh(sign, signs[mode], kit.materials.solid);
    addSolid(sign, {0, 1.5f, 0}, {0.15f, 3.0f, 0.15f});
    if (cb::ImagePtr picture =
            drawNamePlate(stop.name, kModes[mode] * glm::vec4(0.75f, 0.75f, 0.75f, 1))) {
      auto m = cb::makeMaterial({1, 1, 1, 1}, "Plate " + stop.name);
      m->texture = picture;
      cb::SceneObject& name = makeObject(kit.scene, "Name", &sign);
      addMesh(name, plate, m);
    }
    s.sign = &sign;

    // Riders wait beside the shelter and in front of it, facing the road.
    const glm::vec2 waits[] = {{kKerbX + 1.1f, 3.6f},  {kKerbX + 2.7f, 3.6f},
                               {kKerbX + 1.1f, 5.0f},  {kKerbX + 2.7f, 5.0f},
                               {kKerbX + 1.1f, -3.6f}, {kKerbX + 2.7f, -3.6f},
                               {kKerbX + 1.0f, 1.2f},  {kKerbX + 1.0f, -1.2f}};
    for (std::size_t k = 0; k < std::size(waits); ++k)
      s.waitSpots.push_back(&makeObject(kit.scene, "WaitSpot" + std::to_string(k), &root,
                                        {waits[k].x, kPavementHeight, waits[k].y}, -90));
    s.passengerSpot =
        &makeObject(kit.scene, "Passenger", &root, {kKerbX + 0.5f, kPavementHeight, 4.0f}, -90);
    out.stops[static_cast<std::size_t>(mode)].push_back(std::move(s));
  }
}

namespace {

// A soft column of light over a trip bay, seen from far off: green where a rider waits, orange
// where one is going.
cb::MeshPtr beaconMesh() {
  MeshBuilder b;
  b.add(cb::makeCylinder(1.6f, 14.0f, 20), glm::translate(glm::mat4(1), {0, 7.0f, 0}),
        {1, 1, 1, 1});
  return cb::share(b.build("TripBeacon"));
}

cb::MaterialPtr beaconMaterial(glm::vec4 colour, const char* name) {
  auto m = cb::makeMaterial(colour, name);
  m->unlit = true;
  m->transparent = true;
  return m;
}

void buildTripPoint(Kit& kit, CityTripPointObjects& t, const std::string& name, const KerbPlace& p,
                    bool pickUp, const cb::MeshPtr& bay, const cb::MeshPtr& beacon,
                    const cb::MaterialPtr& glow, const cb::MeshPtr& plate) {
  t.name = name;
  cb::SceneObject& root =
      makeObject(kit.scene, std::string("Trip ") + (pickUp ? "PickUp " : "Drop ") + name, nullptr,
                 {p.position.x, 0, p.position.y}, p.heading);
  t.root = &root;
  cb::SceneObject& light = makeObject(kit.scene, "Beacon", &root);
  addMesh(light, beacon, glow);
  t.beacon = &light;

  cb::SceneObject& sign =
      makeObject(kit.scene, "Sign", &root, {kKerbX + 0.5f, kPavementHeight, kBayLength / 2 - 1.0f});
  MeshBuilder pole;
  pole.add(cb::makeCylinder(0.05f, 3.1f, 8), glm::translate(glm::mat4(1), {0, 1.55f, 0}), kMetal);
  pole.box({0, 2.75f, 0}, {0.08f, 0.6f, 0.6f},
           pickUp ? glm::vec4(0.20f, 0.75f, 0.35f, 1) : kModes[1]);
  bake(sign, pole, kit.materials.solid, "TripSign");
  addSolid(sign, {0, 1.5f, 0}, {0.15f, 3.0f, 0.15f});
  if (cb::ImagePtr picture = drawNamePlate(name, glm::vec4(0.16f, 0.22f, 0.32f, 1))) {
    auto m = cb::makeMaterial({1, 1, 1, 1}, "Plate " + name);
    m->texture = picture;
    cb::SceneObject& label = makeObject(kit.scene, "Name", &sign);
    addMesh(label, plate, m);
  }
  t.sign = &sign;

  cb::SceneObject& bayObject = makeObject(kit.scene, "Bay", &root);
  addMesh(bayObject, bay, kit.materials.solid);
  t.bay = &bayObject;
  const float zx = 0.75f, zz = kBayLength / 4, zoneSize[3] = {1.2f, 2.5f, kBayLength / 2 - 1.0f};
  const glm::vec2 quarter[4] = {{-zx, zz}, {zx, zz}, {-zx, -zz}, {zx, -zz}};
  for (int k = 0; k < 4; ++k)
    t.bayZones[static_cast<std::size_t>(k)] =
        &makeZone(kit.scene, "BayZone" + std::to_string(k), &bayObject,
                  {quarter[k].x, 0, quarter[k].y}, 0, {zoneSize[0], zoneSize[1], zoneSize[2]});
  t.parkingSpot = &makeObject(kit.scene, "ParkingSpot", &root);
  t.riderSpot =
      &makeObject(kit.scene, "RiderSpot", &root, {kKerbX + 1.2f, kPavementHeight, 1.5f}, -90);
  root.setActive(false);
}

}  // namespace

void buildTripPoints(Kit& kit, CityObjects& out) {
  cb::MeshPtr bay = bayMesh(), beacon = beaconMesh(), plate = plateMesh();
  cb::MaterialPtr pickUpGlow = beaconMaterial({0.30f, 1.0f, 0.45f, 0.22f}, "TripPickUpBeacon");
  cb::MaterialPtr dropGlow = beaconMaterial({1.0f, 0.62f, 0.15f, 0.24f}, "TripDropBeacon");
  int level = 0;
  for (const CityTripLevel& trip : kit.plan.tripLevels) {
    CityTripObjects t;
    const KerbPlace& s = trip.spawn;
    t.spawn = &makeObject(kit.scene, "TripStart " + std::to_string(level), nullptr,
                          {s.position.x, 0.05f, s.position.y}, s.heading);
    buildTripPoint(kit, t.pickUp, trip.pickUpName, trip.pickUp, true, bay, beacon, pickUpGlow,
                   plate);
    buildTripPoint(kit, t.drop, trip.dropName, trip.drop, false, bay, beacon, dropGlow, plate);
    out.trips.push_back(std::move(t));
    ++level;
  }
}

}  // namespace game::city
