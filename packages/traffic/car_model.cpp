/*
 * Builds low-poly traffic cars from boxes and cylinders. Each shape's proportions become four
 * merged meshes: a detailed body and trim for near, one plain form for far, and the headlights'
 * glow. A look holding these meshes and three materials has to be made first; building a car then
 * creates a small tree of objects whose renderers use it, with the paint colour set per car. The
 * solid size worked out beside the meshes also feeds the collider, the trigger zone and the car's
 * length and width, so a change of proportions reaches all of them.
 */
#include "packages/traffic/car_model.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "engine/render/mesh_merger.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/mesh_shapes.hpp"
#include "packages/traffic/car_body.hpp"
#include "packages/traffic/traffic_car.hpp"

namespace cb {

namespace {

// A car as two stacked boxes (the body below, the cabin above) on four wheels.
struct Proportions {
  // Box sizes are width, height and length (x, y, z). Clearance is the gap between the road and
  // the underside of the lower box.
  glm::vec3 lower;
  glm::vec3 cabin;
  float cabinZ;  // cabin centre along the car, from the middle
  float clearance;
  float wheelRadius;
};

// A new shape needs a case here and a higher kCarShapes. Without the case it leaves the switch and
// comes out as a saloon; that second call ends at once, because Saloon has its own case.
Proportions proportionsOf(CarShape shape) {
  switch (shape) {
    case CarShape::Saloon:
      return {{1.80f, 0.62f, 4.30f}, {1.60f, 0.55f, 2.20f}, -0.25f, 0.22f, 0.33f};
    case CarShape::Hatchback:
      return {{1.72f, 0.62f, 3.80f}, {1.56f, 0.58f, 2.10f}, -0.45f, 0.22f, 0.32f};
    case CarShape::Van:
      return {{1.95f, 1.00f, 4.90f}, {1.90f, 0.80f, 3.60f}, -0.55f, 0.26f, 0.36f};
  }
  return proportionsOf(CarShape::Saloon);
}

const glm::vec4 kGlass{0.14f, 0.19f, 0.27f, 1};
const glm::vec4 kRubber{0.12f, 0.12f, 0.13f, 1};
const glm::vec4 kBumper{0.2f, 0.2f, 0.22f, 1};
const glm::vec4 kLampGlass{0.95f, 0.95f, 0.86f, 1};
const glm::vec4 kTailLamp{0.85f, 0.06f, 0.05f, 1};
const glm::vec4 kBeam{1.0f, 0.95f, 0.75f, 1};

glm::mat4 at(const glm::vec3& p) { return glm::translate(glm::mat4(1.0f), p); }

MeshPtr finish(MeshMerger& m, const char* name) {
  Mesh mesh = m.build();
  mesh.name = name;
  return share(std::move(mesh));
}

CarShapeLook makeShape(CarShape shape) {
  const Proportions p = proportionsOf(shape);
  const float lowerY = p.clearance + p.lower.y / 2;
  const float top = p.clearance + p.lower.y;
  const float cabinY = top + p.cabin.y / 2;
  const float front = p.lower.z / 2, back = -p.lower.z / 2;

  MeshMerger body;
  body.add(makeBox(p.lower), at({0, lowerY, 0}));
  body.add(makeBox(p.cabin), at({0, cabinY, p.cabinZ}));

  MeshMerger trim;
  // The panes are smaller than the cabin's faces, so paint shows as a frame round them. Each is
  // 0.04 thick and centred 0.01 outside the face, so it stands 0.03 proud and never shares a plane
  // with the paint, which would flicker.
  const glm::vec3 screen{p.cabin.x - 0.16f, p.cabin.y - 0.14f, 0.04f};
  trim.add(makeBox(screen, kGlass), at({0, cabinY, p.cabinZ + p.cabin.z / 2 + 0.01f}));
  trim.add(makeBox(screen, kGlass), at({0, cabinY, p.cabinZ - p.cabin.z / 2 - 0.01f}));
  const glm::vec3 sideWindow{0.04f, p.cabin.y - 0.16f, p.cabin.z - 0.3f};
  for (float sx : {-1.0f, 1.0f})
    trim.add(makeBox(sideWindow, kGlass), at({sx * (p.cabin.x / 2 + 0.01f), cabinY, p.cabinZ}));
  const glm::vec3 bumper{p.lower.x + 0.04f, 0.18f, 0.14f};
  trim.add(makeBox(bumper, kBumper), at({0, p.clearance + 0.12f, front + 0.02f}));
  trim.add(makeBox(bumper, kBumper), at({0, p.clearance + 0.12f, back - 0.02f}));
  const glm::vec3 lamp{0.32f, 0.14f, 0.04f};
  for (float sx : {-1.0f, 1.0f}) {
    // The beams further down repeat this x and height, so move lamps and beams together.
    const float x = sx * (p.lower.x / 2 - 0.3f);
    trim.add(makeBox(lamp, kLampGlass), at({x, top - 0.16f, front + 0.01f}), {1, 1, 1, 1}, 0.3f);
    trim.add(makeBox(lamp, kTailLamp), at({x, top - 0.16f, back - 0.01f}), {1, 1, 1, 1}, 0.5f);
  }

  // The wheels never turn on their own, so they ride in the trim's draw.
  Mesh wheel = makeCylinder(p.wheelRadius, 0.24f, 10, kRubber);
  // The cylinder's axis has to point across the car, so it is tipped a quarter turn about z before
  // being moved into place. Centred 0.12 inside the body's side and 0.24 wide, the wheel ends
  // flush with that side; centred at its own radius, it touches the road.
  const glm::mat4 onSide = glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(0, 0, 1));
  for (float sx : {-1.0f, 1.0f})
    for (float sz : {-1.0f, 1.0f})
      trim.add(
          wheel,
          at({sx * (p.lower.x / 2 - 0.12f), p.wheelRadius, sz * (p.lower.z / 2 - 0.8f)}) * onSide);

  // The glow is its own mesh so that it can be switched on and off. It is slightly larger than the
  // lamp and reaches 0.075 past the front, against the lamp's 0.03, so it covers the lamp when
  // shown.
  MeshMerger beams;
  for (float sx : {-1.0f, 1.0f})
    beams.add(makeBox({0.34f, 0.16f, 0.05f}, kBeam),
              at({sx * (p.lower.x / 2 - 0.3f), top - 0.16f, front + 0.05f}), {1, 1, 1, 1}, 1.0f);

  // Past some tens of metres the car is a few dozen pixels long: its two boxes, a dark band of
  // glass round the cabin and a dark block for each axle's wheels, all in the paint's one draw.
  MeshMerger far;
  far.add(makeBox(p.lower), at({0, lowerY, 0}));
  far.add(makeBox(p.cabin), at({0, cabinY, p.cabinZ}));
  // Wider and longer than the cabin by 0.02 but 0.16 lower, so the band shows on all four sides
  // and leaves a strip of paint above and below.
  far.add(makeBox({p.cabin.x + 0.02f, p.cabin.y - 0.16f, p.cabin.z + 0.02f}, kGlass),
          at({0, cabinY, p.cabinZ}));
  for (float sz : {-1.0f, 1.0f})
    far.add(makeBox({p.lower.x, 2 * p.wheelRadius, 2 * p.wheelRadius}, kRubber),
            at({0, p.wheelRadius, sz * (p.lower.z / 2 - 0.8f)}));

  CarShapeLook look;
  look.far = finish(far, "traffic car far");
  look.body = finish(body, "traffic car body");
  look.trim = finish(trim, "traffic car trim");
  look.headlights = finish(beams, "traffic car headlights");
  // One box for every form, so near and far switch over in the same frame (the headlights' glow
  // shows at any distance and keeps its own).
  shareBounds({look.far.get(), look.body.get(), look.trim.get()});
  look.clearance = p.clearance;
  // The solid box leaves out the clearance, the bumpers and the wheels. The saloon gives 1.80 by
  // 1.17 by 4.30, while its bumpers reach 0.09 further at each end.
  look.size = {p.lower.x, p.lower.y + p.cabin.y, p.lower.z};
  return look;
}

}  // namespace

TrafficCarLook makeTrafficCarLook() {
  TrafficCarLook look;
  // The enumerator's value is the index into shapes, here and in buildTrafficCar, so CarShape must
  // count up from 0 without gaps.
  for (int i = 0; i < kCarShapes; ++i)
    look.shapes[static_cast<std::size_t>(i)] = makeShape(static_cast<CarShape>(i));
  look.paint = makeMaterial({1, 1, 1, 1}, "traffic paint");
  look.trim = makeMaterial({1, 1, 1, 1}, "traffic trim");
  look.lights = makeMaterial({1, 1, 1, 1}, "traffic headlights");
  // Unlit, so the glow keeps its full colour in the dark.
  look.lights->unlit = true;
  return look;
}

const std::vector<glm::vec4>& trafficCarPalette() {
  static const std::vector<glm::vec4> palette{{0.86f, 0.13f, 0.12f, 1}, {0.15f, 0.36f, 0.86f, 1},
                                              {0.98f, 0.80f, 0.10f, 1}, {0.20f, 0.70f, 0.30f, 1},
                                              {0.96f, 0.50f, 0.10f, 1}, {0.93f, 0.93f, 0.91f, 1},
                                              {0.10f, 0.70f, 0.80f, 1}, {0.56f, 0.26f, 0.76f, 1},
                                              {0.70f, 0.72f, 0.76f, 1}, {0.95f, 0.35f, 0.60f, 1}};
  return palette;
}

TrafficCar& buildTrafficCar(Scene& scene, const TrafficCarLook& look, CarShape shape,
                            const glm::vec4& color, SceneObject* parent, float zoneMargin) {
  // Lives until the function returns, so it spans every object, component and field set below.
  Engine::ConstructionScope building(scene.engine());
  const CarShapeLook& s = look.shapes[static_cast<std::size_t>(shape)];
  // Half the solid height above the clearance: 0.22 + 1.17 / 2 = 0.805 for the saloon.
  const glm::vec3 centre{0, s.clearance + s.size.y / 2, 0};

  SceneObject& root = scene.create("TrafficCar", parent);
  auto* paint = scene.create("Body", &root).add<MeshRenderer>(s.body, look.paint);
  paint->color = color;
  // Body and trim stop where the far form starts. All three must use the same distance, or the car
  // would vanish or be drawn twice in between.
  paint->drawDistance = kTrafficCarNearDistance;
  scene.create("Trim", &root).add<MeshRenderer>(s.trim, look.trim)->drawDistance =
      kTrafficCarNearDistance;
  auto* far = scene.create("Far", &root).add<MeshRenderer>(s.far, look.paint);
  // Same colour as the near body, or the car would change paint at the switch. A later repaint has
  // to set both renderers, which is why the car gets both pointers.
  far->color = color;
  far->drawFrom = kTrafficCarNearDistance;
  SceneObject& beams = scene.create("Headlights", &root);
  beams.add<MeshRenderer>(s.headlights, look.lights);
  beams.setActive(false);
  SceneObject& zone = scene.create("Zone", &root);
  // With the default margin of 0.4 the saloon's zone is 2.6 wide, 1.57 high and 5.1 long, and its
  // underside stays at 0.22.
  addTrafficCarBody(root, zone, s.size, centre, zoneMargin);

  auto* car = root.add<TrafficCar>();
  car->length = s.size.z;
  car->width = s.size.x;
  car->zone = &zone;
  car->headlights = &beams;
  car->paint = paint;
  car->farPaint = far;
  return *car;
}

}  // namespace cb
