// The ground, the asphalt of every road with its paint, and the signalised intersections.

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/mesh_renderer.hpp"
#include "engine/render/mesh_shapes.hpp"
#include "game/scenes/city/city_parts.hpp"
#include "game/scenes/city/city_style.hpp"
#include "packages/traffic/grid_lanes.hpp"

namespace game::city {

namespace {

using namespace colors;
constexpr float kPitch = CityPlan::kPitch;
constexpr int kLines = CityPlan::kBlocks + 1;
constexpr float kZebraNear = kHalfRoad + 0.5f, kZebraFar = kHalfRoad + 3.5f;

bool signalised(const CityPlan& plan, int column, int row) {
  return plan.intersections[static_cast<std::size_t>(column * kLines + row)].signalised;
}

// A painted rectangle in a road's frame: lateral l0..l1 (right of forward), along a0..a1.
void paint(MeshBuilder& b, const Frame& f, float l0, float l1, float a0, float a1, glm::vec4 color,
           float y = kMarkingHeight) {
  glm::vec3 p = f.point(l0, y, a0), q = f.point(l1, y, a1);
  b.floor(p.x, p.z, q.x, q.z, y, color);
}

void paintSegment(MeshBuilder& b, const Frame& f, float start, float end, bool lightsAtStart,
                  bool lightsAtEnd) {
  float s = start + (lightsAtStart ? kStopLine : kHalfRoad),
        e = end - (lightsAtEnd ? kStopLine : kHalfRoad);
  // Double yellow centre line, white edge lines.
  paint(b, f, -0.26f, -0.12f, s, e, kYellowPaint);
  paint(b, f, 0.12f, 0.26f, s, e, kYellowPaint);
  paint(b, f, -kHalfRoad + 0.3f, -kHalfRoad + 0.45f, start + kHalfRoad + 1, end - kHalfRoad - 1,
        kWhitePaint);
  paint(b, f, kHalfRoad - 0.45f, kHalfRoad - 0.3f, start + kHalfRoad + 1, end - kHalfRoad - 1,
        kWhitePaint);
  // Dashed lane lines: 3 m of paint, 6 m of gap, centred on the segment.
  const float lane = CityPlan::kLaneWidth;
  float span = e - s - 4, dash = 3, gap = 6;
  int count = static_cast<int>((span + gap) / (dash + gap));
  float first = s + 2 + (span - (count * (dash + gap) - gap)) / 2;
  for (int i = 0; i < count; ++i) {
    float a = first + i * (dash + gap);
    paint(b, f, -lane - 0.07f, -lane + 0.07f, a, a + dash, kWhitePaint);
    paint(b, f, lane - 0.07f, lane + 0.07f, a, a + dash, kWhitePaint);
  }
  // Stop lines over the approach lanes (forward traffic keeps right) and zebra crossings.
  auto crossing = [&](float from, float to) {
    for (float l = -kHalfRoad + 0.7f; l < kHalfRoad - 0.5f; l += 1.1f)
      paint(b, f, l, l + 0.55f, from, to, kWhitePaint);
  };
  if (lightsAtEnd) {
    paint(b, f, 0.3f, kHalfRoad - 0.2f, end - kStopLine, end - kStopLine + 0.5f, kWhitePaint);
    crossing(end - kZebraFar, end - kZebraNear);
  }
  if (lightsAtStart) {
    paint(b, f, -kHalfRoad + 0.2f, -0.3f, start + kStopLine - 0.5f, start + kStopLine, kWhitePaint);
    crossing(start + kZebraNear, start + kZebraFar);
  }
}

}  // namespace

void buildGround(Kit& kit, CityObjects& out) {
  cb::SceneObject& ground = makeObject(kit.scene, "Ground");
  MeshBuilder b;
  // Grass round the city, never under it: roads and blocks cover the city, and two surfaces on
  // top of each other flicker from far away.
  const float e = CityPlan::kHalfExtent + kHalfRoad + CityPlan::kPavementWidth, far = 1500;
  b.floor(-far, -far, far, -e, 0, kGrass);
  b.floor(-far, e, far, far, 0, kGrass);
  b.floor(-far, -e, -e, e, 0, kGrass);
  b.floor(e, -e, far, e, 0, kGrass);
  bake(ground, b, kit.materials.solid, "Ground");
  // The flat floor at y = 0 that the bus's wheels and every road stand on.
  addFlatGround(ground, 700, 50);
  out.ground = &ground;
}

void buildRoads(Kit& kit) {
  const CityPlan& plan = kit.plan;
  cb::SceneObject& roads = makeObject(kit.scene, "Roads");
  for (const CityRoad& road : plan.roads) {
    std::string name =
        std::string(road.eastWest ? "Road EW " : "Road NS ") + std::to_string(road.index);
    cb::SceneObject& o = makeObject(kit.scene, name, &roads);
    Frame f = Frame::at({road.from.x, 0, road.from.y}, road.eastWest ? 90.0f : 0.0f);
    MeshBuilder b;
    auto* nav = addNav(o, true, false);
    cb::NavSurface* walk = nullptr;  // the zebras, if the road has any
    auto asphalt = [&](float a0, float a1) {
      glm::vec3 p = f.point(-kHalfRoad, 0, a0), q = f.point(kHalfRoad, 0, a1);
      b.floor(p.x, p.z, q.x, q.z, 0, kAsphalt);
      navRect(*nav,
              {{std::min(p.x, q.x), std::min(p.z, q.z)}, {std::max(p.x, q.x), std::max(p.z, q.z)}},
              0);
    };
    // East-west roads run through the crossings; north-south ones stop at their edges.
    if (road.eastWest) asphalt(-kHalfRoad, 2 * CityPlan::kHalfExtent + kHalfRoad);
    for (int seg = 0; seg < CityPlan::kBlocks; ++seg) {
      float start = seg * kPitch, end = start + kPitch;
      if (!road.eastWest) asphalt(start + kHalfRoad, end - kHalfRoad);
      auto lit = [&](int along) {
        return road.eastWest ? signalised(plan, along, road.index)
                             : signalised(plan, road.index, along);
      };
      paintSegment(b, f, start, end, lit(seg), lit(seg + 1));
      // Walkers cross on the zebras.
      for (int node : {seg, seg + 1}) {
        if (!lit(node)) continue;
        float a = node * kPitch, sign = node == seg ? 1.0f : -1.0f;
        glm::vec3 p = f.point(-kHalfRoad, 0, a + sign * kZebraNear),
                  q = f.point(kHalfRoad, 0, a + sign * kZebraFar);
        if (!walk) walk = addNav(o, false, true);
        navRect(
            *walk,
            {{std::min(p.x, q.x), std::min(p.z, q.z)}, {std::max(p.x, q.x), std::max(p.z, q.z)}},
            0);
      }
    }
    // A road is a few hundred flat triangles: pieces of it culled saved less than the draw call
    // each piece cost, so it draws whole.
    bake(o, b, kit.materials.solid, name.c_str(), 0);
  }
}

namespace {

constexpr float kSignalArmX = 4.3f, kSignalHeadY = 5.0f;
// How far off a signal shows its button, hanger, rim, lenses and visors; beyond, only the pole,
// the arm and the head with its back plate.
constexpr float kSignalNearDistance = 70.0f;

cb::Mesh signalMesh() {
  MeshBuilder b;
  const float armX = kSignalArmX, headY = kSignalHeadY;
  b.add(cb::makeCylinder(0.11f, 6.0f, 8), glm::translate(glm::mat4(1), {0, 3.0f, 0}), kMetal);
  b.box({0.0f, 1.1f, 0.14f}, {0.16f, 0.24f, 0.1f}, kYellowPaint);  // the walkers' push button
  b.box({armX / 2 + 0.3f, 5.85f, 0}, {armX + 0.6f, 0.14f, 0.14f}, kMetal);
  b.box({armX, 5.72f, 0}, {0.08f, 0.3f, 0.08f}, kMetal);
  b.box({armX, headY, 0}, {0.46f, 1.25f, 0.30f}, kDarkMetal);
  b.box({armX, headY, -0.17f}, {0.72f, 1.5f, 0.04f}, kDarkMetal, kDarkMetal);
  b.box({armX, headY, -0.19f}, {0.76f, 1.54f, 0.02f}, kWhite);  // white rim behind the back plate
  cb::Mesh lens = cb::makeCylinder(0.15f, 0.04f, 8);
  glm::mat4 face = glm::rotate(glm::mat4(1), glm::radians(90.0f), {1, 0, 0});
  for (float dy : {0.38f, 0.0f, -0.38f}) {
    b.add(lens, glm::translate(glm::mat4(1), {armX, headY + dy, 0.155f}) * face,
          {0.10f, 0.10f, 0.11f, 1});
    b.box({armX, headY + dy + 0.17f, 0.25f}, {0.36f, 0.03f, 0.2f}, kDarkMetal);  // visor
  }
  return b.build("TrafficLight");
}

struct SignalForms {
  cb::MeshPtr nearForm, farForm;
};

SignalForms signalMeshes() {
  const float armX = kSignalArmX, headY = kSignalHeadY;
  MeshBuilder f;
  f.add(cb::makeCylinder(0.11f, 6.0f, 5), glm::translate(glm::mat4(1), {0, 3.0f, 0}), kMetal);
  f.box({armX / 2 + 0.3f, 5.85f, 0}, {armX + 0.6f, 0.14f, 0.14f}, kMetal);
  f.box({armX, headY, 0}, {0.46f, 1.25f, 0.30f}, kDarkMetal);
  f.box({armX, headY, -0.17f}, {0.72f, 1.5f, 0.04f}, kDarkMetal, kDarkMetal);
  cb::Mesh farForm = f.build("TrafficLight far");
  cb::Mesh nearForm = signalMesh();
  cb::shareBounds({&nearForm, &farForm});
  return {cb::share(std::move(nearForm)), cb::share(std::move(farForm))};
}

cb::MeshPtr lampDisc() {
  cb::Mesh m = cb::makeCylinder(0.14f, 0.03f, 10);
  MeshBuilder b;
  b.add(m, glm::rotate(glm::mat4(1), glm::radians(90.0f), {1, 0, 0}));
  return cb::share(b.build("SignalLamp"));
}

}  // namespace

void buildSignals(Kit& kit, CityObjects& out) {
  cb::SceneObject& group = makeObject(kit.scene, "Intersections");
  const SignalForms lightMesh = signalMeshes();
  cb::MeshPtr disc = lampDisc();
  for (const CityIntersection& x : kit.plan.intersections) {
    if (!x.signalised) continue;
    CitySignalObjects sig;
    sig.column = x.column;
    sig.row = x.row;
    sig.centre = x.centre;
    cb::SceneObject& root = makeObject(
        kit.scene, "Intersection " + std::to_string(x.column) + "," + std::to_string(x.row), &group,
        {x.centre.x, 0, x.centre.y});
    sig.root = &root;
    for (cb::Approach approach :
         {cb::Approach::North, cb::Approach::East, cb::Approach::South, cb::Approach::West}) {
      glm::vec3 t = cb::travelFrom(approach);
      float heading = glm::degrees(std::atan2(t.x, t.z));
      Frame travel = Frame::at({0, 0, 0}, heading);  // in the intersection's space
      CityApproachObjects& ap = sig.approaches[static_cast<std::size_t>(approach)];
      std::string suffix = cb::approachName(approach);

      // On the near right-hand corner, facing the oncoming traffic, the head over its lanes.
      glm::vec3 pole = travel.point(kHalfRoad + 0.7f, kPavementHeight, -(kStopLine + 0.8f));
      cb::SceneObject& light =
          makeObject(kit.scene, "TrafficLight " + suffix, &root, pole, heading + 180);
      light.add<cb::MeshRenderer>(lightMesh.nearForm, kit.materials.solid)->drawDistance =
          kSignalNearDistance;
      light.add<cb::MeshRenderer>(lightMesh.farForm, kit.materials.solid)->drawFrom =
          kSignalNearDistance;
      addSolid(light, {0, 1.5f, 0}, {0.3f, 3.0f, 0.3f});
      ap.light = &light;
      // North-south traffic starts on green; the traffic lights take over from there.
      bool green = cb::axisOf(approach) == cb::SignalAxis::NorthSouth;
      auto lamp = [&](const char* name, float dy, const cb::MaterialPtr& m, bool on) {
        cb::SceneObject& l = makeObject(kit.scene, name, &light, {4.3f, 5.0f + dy, 0.18f});
        addMesh(l, disc, m);
        l.setActive(on);
        return ObjectRef(&l);
      };
      ap.red = lamp("Red", 0.38f, kit.materials.red, !green);
      ap.yellow = lamp("Yellow", 0.0f, kit.materials.yellow, false);
      ap.green = lamp("Green", -0.38f, kit.materials.green, green);

      glm::vec3 zone = travel.point(kHalfRoad / 2, 0, -(kStopLine + 0.25f + 3.0f));
      ap.stopLineZone =
          &makeZone(kit.scene, "StopLine " + suffix, &root, zone, heading, {kHalfRoad, 3.0f, 6.0f});
    }
    out.signals.push_back(std::move(sig));
  }
}

}  // namespace game::city
