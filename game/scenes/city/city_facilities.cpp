// The toll plaza across its road, the barrier gates of the depot and the car park, and the
// filling stations beside their roads. Each is one object standing at its plan's kerb place,
// its meshes in its own space (shared between the stations), with the zones gameplay listens to.

#include <map>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/mesh_renderer.hpp"
#include "engine/render/mesh_shapes.hpp"
#include "engine/render/particle_system.hpp"
#include "game/play/filling_station_controller.hpp"
#include "game/scenes/city/city_parts.hpp"
#include "game/scenes/city/city_props.hpp"
#include "game/scenes/city/city_style.hpp"

namespace game::city {

namespace {

using namespace colors;
constexpr float kRoadEdge = CityPlan::kLaneWidth / 2;  // from a kerb place's centre

// Made once per length and shared, so the plaza's arms (and its posts) draw together.
cb::MeshPtr armMesh(float length) {
  static std::map<float, cb::MeshPtr> made;
  cb::MeshPtr& mesh = made[length];
  if (mesh) return mesh;
  MeshBuilder b;
  int stripes = std::max(2, static_cast<int>(length / 0.9f));
  float s = (length - 0.2f) / stripes;
  for (int i = 0; i < stripes; ++i)
    b.box({0.2f + s * (i + 0.5f), 0, 0}, {s, 0.12f, 0.08f}, i % 2 ? kWhite : kRed);
  b.box({-0.35f, 0, 0}, {0.5f, 0.22f, 0.14f}, kDarkMetal);  // counterweight
  b.box({length - 0.1f, 0, 0.05f}, {0.12f, 0.12f, 0.02f}, kRed,
        1.0f);  // a reflector that glows at night
  mesh = cb::share(b.build("BarrierArm"));
  return mesh;
}

cb::MeshPtr postMesh() {
  static const cb::MeshPtr mesh = [] {
    MeshBuilder b;
    b.box({0, 0.5f, 0}, {0.36f, 1.0f, 0.36f}, kYellowPaint, kDarkMetal);
    b.box({0, 1.0f, 0}, {0.3f, 0.16f, 0.3f}, kDarkMetal);
    return cb::share(b.build("BarrierPost"));
  }();
  return mesh;
}

void paintRect(MeshBuilder& b, const Frame& f, float x0, float x1, float z0, float z1, glm::vec4 c,
               float y) {
  glm::vec3 p = f.point(x0, 0, z0), q = f.point(x1, 0, z1);
  b.floor(p.x, p.z, q.x, q.z, y, c);
}

}  // namespace

CityBarrierObjects makeBarrier(Kit& kit, cb::SceneObject& parent, const std::string& name,
                               glm::vec3 at, float heading, float length) {
  CityBarrierObjects out;
  cb::SceneObject& root = makeObject(kit.scene, name, &parent, at, heading);
  addMesh(root, postMesh(), kit.materials.solid);
  addSolid(root, {0, 0.5f, 0}, {0.36f, 1.0f, 0.36f});
  cb::SceneObject& pivot = makeObject(kit.scene, "Pivot", &root, {0, 1.0f, 0});
  cb::SceneObject& arm = makeObject(kit.scene, "Arm", &pivot);
  addMesh(arm, armMesh(length), kit.materials.solid);
  // A closed arm stops the bus: a solid a little deeper than the pole, reaching down to bumper
  // height, that lifts with the pivot.
  addSolid(arm, {0.1f + length / 2, -0.15f, 0}, {length - 0.2f, 0.6f, 0.2f});
  out.root = &root;
  out.pivot = &pivot;
  out.arm = &arm;
  return out;
}

void buildTollPlaza(Kit& kit, CityObjects& out) {
  const KerbPlace& t = kit.plan.tollPlaza;
  cb::SceneObject& root =
      makeObject(kit.scene, "TollPlaza", nullptr, {t.position.x, 0, t.position.y}, t.heading);
  out.toll.root = &root;
  // Local space: +z along the road's forward traffic, +x to its kerb; lanes at |x| < 7.
  MeshBuilder b;
  Frame f;
  const float ph = kPavementHeight;
  // The middle island with its booth, and a booth on each pavement.
  b.box({0, 0.1f, 0}, {1.4f, 0.2f, 13}, kYellowPaint, kConcrete);
  addSolid(root, {0, 0.1f, 0}, {1.4f, 0.2f, 13});
  auto booth = [&](float x, float w, float base) {
    b.box({x, base + 1.3f, 0}, {w, 2.6f, 2.6f}, kFacades[3], kRoof);
    for (float side : {-1.0f, 1.0f})
      panel(b, {x + side * w / 2, base + 1.75f, 0}, {side, 0, 0}, 2.0f, 1.1f, 0.02f, kGlass, 0.6f);
    addSolid(root, {x, base + 1.3f, 0}, {w, 2.6f, 2.6f});
    cb::SceneObject& o = makeObject(kit.scene, "Booth", &root, {x, base, 0});
    out.toll.booths.push_back(&o);
  };
  booth(0, 1.1f, 0.2f);
  booth(8.4f, 1.6f, ph);
  booth(-8.4f, 1.6f, ph);
  // The canopy on six columns, a yellow band round its edge.
  for (float x : {-8.4f, 0.0f, 8.4f})
    for (float z : {-4.0f, 4.0f}) {
      b.box({x, 3.1f, z}, {0.4f, 6.2f, 0.4f}, kConcrete);
      addSolid(root, {x, 3.1f, z}, {0.4f, 6.2f, 0.4f});
    }
  b.box({0, 6.5f, 0}, {23, 0.6f, 10}, kWhite, kRoof);
  b.box({0, 6.5f, 5.02f}, {23, 0.4f, 0.05f}, kYellowPaint);
  b.box({0, 6.5f, -5.02f}, {23, 0.4f, 0.05f}, kYellowPaint);
  for (float x : {-4.2f, 4.2f})
    for (float z : {-2.5f, 2.5f}) b.box({x, 6.17f, z}, {2.4f, 0.05f, 0.5f}, kLampLight, 1.0f);
  // Stop lines at the barriers.
  paintRect(b, f, 0.8f, 6.8f, 2.2f, 2.6f, kWhitePaint, kMarkingHeight + 0.004f);
  paintRect(b, f, -6.8f, -0.8f, -2.6f, -2.2f, kWhitePaint, kMarkingHeight + 0.004f);
  bake(root, b, kit.materials.solid, "TollPlaza");
  auto* island = root.add<cb::NavSurface>();
  island->area = 0;
  island->setBox({0, 0.5f, 0}, {1.6f, 1.0f, 13.4f});

  // Forward traffic (x > 0) stops past the booth at z = 3; the other way at z = -3.
  const float arm = kHalfRoad - 0.4f;  // from the kerb to the island
  out.toll.barriers[0] =
      makeBarrier(kit, root, "Barrier Forward", {kHalfRoad + 0.4f, ph, 3.0f}, 180, arm);
  // Each zone runs from 12 m before its arm to 2 m past it, so a bus that paid is clear of the
  // arm when it leaves the zone, and one refused still stands in it at the arm.
  out.toll.barriers[0].zone =
      &makeZone(kit.scene, "TollZone Forward", &root, {3.8f, 0, -2.0f}, 0, {6.2f, 3.0f, 14.0f});
  out.toll.barriers[1] =
      makeBarrier(kit, root, "Barrier Back", {-kHalfRoad - 0.4f, ph, -3.0f}, 0, arm);
  out.toll.barriers[1].zone =
      &makeZone(kit.scene, "TollZone Back", &root, {-3.8f, 0, 2.0f}, 0, {6.2f, 3.0f, 14.0f});
}

void buildGates(Kit& kit, CityObjects& out) {
  const char* names[] = {"Depot", "CarPark"};
  for (std::size_t i = 0; i < kit.plan.gates.size(); ++i) {
    const KerbPlace& p = kit.plan.gates[i];
    CityGateObjects g;
    g.name = names[std::min<std::size_t>(i, 1)];
    cb::SceneObject& root = makeObject(kit.scene, "Gate " + g.name, nullptr,
                                       {p.position.x, 0, p.position.y}, p.heading);
    g.root = &root;
    // Local space: +x from the road into the yard, the driveway across the pavement at |z| < 6.
    const float w = gate::kHalfWidth, x = kRoadEdge + CityPlan::kPavementWidth + 1.2f;
    MeshBuilder b;
    b.floor(kRoadEdge, -w, x + 2, w, 0.003f, kYardAsphalt);
    for (float z = -w + 0.8f; z < w - 0.5f; z += 1.6f)  // yellow hatching: keep the gateway clear
      b.floor(kRoadEdge + 0.6f, z, kRoadEdge + 3.4f, z + 0.5f, kMarkingHeight, kYellowPaint);
    // A gate house beside the barrier post.
    b.box({x + 1.6f, 1.4f, -w - 2.0f}, {2.4f, 2.8f, 2.6f}, i == 0 ? kFacades[3] : kFacades[7],
          kRoof);
    panel(b, {x + 0.4f, 1.75f, -w - 2.0f}, {-1, 0, 0}, 2.0f, 1.1f, 0.02f, kGlass, 0.7f);
    addSolid(root, {x + 1.6f, 1.4f, -w - 2.0f}, {2.4f, 2.8f, 2.6f});
    bake(root, b, kit.materials.solid, "Gate");
    auto* nav = addNav(root, true, true);
    navRect(*nav, {{kRoadEdge, -w}, {x + 2, w}}, 0);
    // The arm runs along +z from its post; the post's forward faces the car coming in.
    g.barrier = makeBarrier(kit, root, "Barrier", {x, 0, -w - 0.3f}, -90, 2 * w - 0.2f);
    // Over the driveway on both sides of the arm, from the kerb to a bus length into the yard,
    // so the arm opens for a bus coming either way and closes only once it is clear.
    const float kerbSide = kRoadEdge + 0.2f, yardSide = x + 12.0f;
    g.barrier.zone = &makeZone(kit.scene, "GateZone", &root, {(kerbSide + yardSide) / 2, 0, 0}, 0,
                               {yardSide - kerbSide, 3.0f, 2 * w});
    out.gates.push_back(std::move(g));
  }
}

namespace {

cb::MeshPtr stationMesh() {
  using namespace station;
  MeshBuilder b;
  const float x0 = kRoadEdge, x1 = kRoadEdge + kDepth, h = kHalfLength;
  b.floor(x0, -h, x1, h, 0.004f, {0.74f, 0.74f, 0.72f, 1});
  // The forecourt lane beside the pumps, edged in white.
  b.floor(x0 + 0.6f, -10, x0 + 0.75f, 10, kMarkingHeight, kWhitePaint);
  b.floor(x0 + 6.7f, -10, x0 + 6.85f, 10, kMarkingHeight, kWhitePaint);
  // Pump island, pumps with their screens, the canopy on four columns with lights under it.
  const float ix = x0 + 8.0f;
  b.box({ix, 0.12f, 0}, {1.6f, 0.24f, 19}, kYellowPaint, kConcrete);
  for (float z : {-6.0f, 0.0f, 6.0f}) {
    b.box({ix, 1.14f, z}, {0.9f, 1.8f, 0.7f}, kWhite, kRed);
    b.box({ix - 0.46f, 1.45f, z}, {0.02f, 0.5f, 0.45f}, {0.2f, 0.5f, 0.6f, 1}, 0.8f);
    b.box({ix + 0.46f, 1.45f, z}, {0.02f, 0.5f, 0.45f}, {0.2f, 0.5f, 0.6f, 1}, 0.8f);
    b.box({ix - 0.5f, 0.9f, z + 0.25f}, {0.1f, 0.3f, 0.1f}, kDarkMetal);
  }
  for (float x : {ix, x0 + 15.5f})
    for (float z : {-9.5f, 9.5f}) b.box({x, 2.9f, z}, {0.45f, 5.8f, 0.45f}, kWhite);
  b.box({x0 + 8.5f, 6.1f, 0}, {16.5f, 0.6f, 23}, kWhite, kWhite);
  b.box({x0 + 8.5f, 6.1f, 0}, {16.6f, 0.36f, 23.1f}, kModes[2], kWhite);
  for (float x : {x0 + 3.5f, x0 + 8.5f, x0 + 13.5f})
    for (float z : {-7.0f, 0.0f, 7.0f}) b.box({x, 5.78f, z}, {1.6f, 0.05f, 1.0f}, kLampLight, 1.0f);
  // The shop at the back, its glass front towards the road.
  const float sx = x1 + 3.2f;
  b.box({sx, kPavementHeight + 2.0f, 0}, {6, 4, 20}, kFacades[3], kRoof);
  panel(b, {sx - 3.0f, kPavementHeight + 1.7f, 0}, {-1, 0, 0}, 14, 2.6f, 0.03f, kLitWindow, 0.9f);
  b.box({sx - 3.1f, 3.7f, 0}, {0.1f, 0.6f, 20}, kModes[2]);
  // The price sign by the road.
  const float px = x1 - 1.0f, pz = -h + 1.5f;
  b.box({px, 2.2f, pz}, {0.3f, 4.4f, 0.3f}, kMetal);
  b.box({px, 4.6f, pz}, {0.3f, 2.2f, 2.2f}, kModes[2], kWhite);
  b.box({px, 4.4f, pz}, {0.34f, 1.2f, 1.8f}, kWhite, kWhite, 0.6f);
  return cb::share(b.build("Station"));
}

cb::MeshPtr markerMesh() {
  MeshBuilder b;
  b.add(cb::makeSphere(0.55f, 4, 2), glm::scale(glm::mat4(1), {1, 1.7f, 1}));
  return cb::share(b.build("StationMarker"));
}

}  // namespace

void buildStations(Kit& kit, CityObjects& out) {
  using namespace station;
  cb::MeshPtr mesh = stationMesh(), marker = markerMesh();
  const float x0 = kRoadEdge, ix = x0 + 8.0f;
  for (std::size_t i = 0; i < kit.plan.stations.size(); ++i) {
    const KerbPlace& p = kit.plan.stations[i];
    CityStationObjects s;
    cb::SceneObject& root = makeObject(kit.scene, "Station " + std::to_string(i), nullptr,
                                       {p.position.x, 0, p.position.y}, p.heading);
    s.root = &root;
    addMesh(root, mesh, kit.materials.solid);
    addSolid(root, {ix, 0.12f, 0}, {1.6f, 0.24f, 19});
    for (float z : {-6.0f, 0.0f, 6.0f}) addSolid(root, {ix, 1.14f, z}, {0.9f, 1.8f, 0.7f});
    for (float x : {ix, x0 + 15.5f})
      for (float z : {-9.5f, 9.5f}) addSolid(root, {x, 2.9f, z}, {0.45f, 5.8f, 0.45f});
    addSolid(root, {x0 + kDepth + 3.2f, kPavementHeight + 2.0f, 0}, {6, 4, 20});
    auto* nav = addNav(root, true, true);
    navRect(*nav, {{x0, -kHalfLength}, {x0 + kDepth, kHalfLength}}, 0);
    auto* island = root.add<cb::NavSurface>();
    island->walkable = true;
    island->area = 0;
    island->setBox({ix, 0.5f, 0}, {2.0f, 1.0f, 19.4f});

    s.zone = &makeZone(kit.scene, "FuelZone", &root, {x0 + 3.75f, 0, 0}, 0, {5.5f, 3.5f, 20.0f});
    cb::SceneObject& fx = makeObject(kit.scene, "particles", &root, {x0 + 3.75f, 4.0f, 0});
    addMesh(fx, marker, kit.materials.glow);
    auto* sparks = fx.add<cb::ParticleSystem>();
    sparks->emissionRate = 40;
    sparks->maxParticles = 120;
    sparks->boxOffset = {0, -3.9f, 0};
    sparks->boxSize = {4.5f, 0.2f, 16};
    sparks->startVelocity = {0, 1.4f, 0};
    sparks->velocityJitter = {0.1f, 0.5f, 0.1f};
    sparks->gravity = {0, 0.4f, 0};
    sparks->lifetime = 2.0f;
    sparks->streakLength = 0.18f;
    sparks->streakWidth = 0.07f;
    sparks->color = {0.45f, 0.95f, 1.0f, 0.7f};
    sparks->seed = 31 + static_cast<int>(i);
    s.particles = &fx;
    s.zone->add<fillingStationController>()->particles = &fx;
    out.stations.push_back(std::move(s));
  }
}

}  // namespace game::city
