#include "game/scenes/rider/walker_builder.hpp"

#include <map>
#include <memory>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/anim/animator.hpp"
#include "engine/physics/capsule_collider.hpp"
#include "engine/physics/physics_layers.hpp"
#include "engine/physics/rigid_body.hpp"
#include "engine/render/mesh_merger.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/mesh_shapes.hpp"
#include "game/scenes/rider/passenger_animations.hpp"
#include "game/scenes/rider/rider_builder.hpp"
#include "game/scenes/rider/rider_pose.hpp"
#include "game/scenes/rider/walker_detail.hpp"
#include "game/street/civlilian_walk.hpp"

namespace game {

using namespace cb;

namespace {

// `extra` appended to `base` as a submesh of its own (the first submesh is all of base).
Mesh withSubmesh(const Mesh& base, const Mesh& extra) {
  Mesh m = base;
  const auto first = static_cast<std::uint32_t>(m.indices.size());
  const auto offset = static_cast<std::uint32_t>(m.positions.size());
  auto fill = [](auto& v, std::size_t n, auto value) {
    if (v.size() < n) v.resize(n, value);
  };
  const std::size_t total = base.positions.size() + extra.positions.size();
  m.positions.insert(m.positions.end(), extra.positions.begin(), extra.positions.end());
  m.normals.insert(m.normals.end(), extra.normals.begin(), extra.normals.end());
  if (!base.colors.empty() || !extra.colors.empty()) {
    fill(m.colors, base.positions.size(), glm::vec4(1));
    m.colors.insert(m.colors.end(), extra.colors.begin(), extra.colors.end());
    fill(m.colors, total, glm::vec4(1));
  }
  if (!base.uvs.empty() || !extra.uvs.empty()) {
    fill(m.uvs, base.positions.size(), glm::vec2(0));
    m.uvs.insert(m.uvs.end(), extra.uvs.begin(), extra.uvs.end());
    fill(m.uvs, total, glm::vec2(0));
  }
  if (!base.emission.empty() || !extra.emission.empty()) {
    fill(m.emission, base.positions.size(), 0.0f);
    m.emission.insert(m.emission.end(), extra.emission.begin(), extra.emission.end());
    fill(m.emission, total, 0.0f);
  }
  for (std::uint32_t i : extra.indices) m.indices.push_back(i + offset);
  m.submeshes = {{0, first}, {first, static_cast<std::uint32_t>(m.indices.size()) - first}};
  m.recalculateBounds();
  return m;
}

// A white jacket over the torso (torso space), drawn with a second material the spawner tints.
// `hem` lowers its bottom edge by that much, keeping the top where it is.
Mesh jacket(const glm::mat4& torso = glm::mat4(1), float hem = 0) {
  MeshMerger m;
  m.add(makeBox({0.43f, 0.42f + hem, 0.26f}),
        torso * glm::translate(glm::mat4(1), {0, 0.33f - hem / 2, 0}));
  return m.build();
}

// `mesh` without its triangles facing straight up (`top`) or down (`bottom`), and without the
// corners only those used.
Mesh withoutFaces(const Mesh& mesh, bool top, bool bottom) {
  Mesh out;
  std::vector<std::int64_t> moved(mesh.positions.size(), -1);
  for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    const float up = mesh.normals[mesh.indices[i]].y;
    if ((top && up > 0.9f) || (bottom && up < -0.9f)) continue;
    for (std::size_t k = i; k < i + 3; ++k) {
      const std::uint32_t v = mesh.indices[k];
      if (moved[v] < 0) {
        moved[v] = static_cast<std::int64_t>(out.positions.size());
        out.positions.push_back(mesh.positions[v]);
        out.normals.push_back(mesh.normals[v]);
        if (!mesh.colors.empty()) out.colors.push_back(mesh.colors[v]);
      }
      out.indices.push_back(static_cast<std::uint32_t>(moved[v]));
    }
  }
  out.recalculateBounds();
  return out;
}

// One box standing for a whole leg, from the hip joint `hip` to the sole `sole` (root space):
// the knee's bend is under a pixel from where the still figure is drawn.
Mesh legBetween(glm::vec3 hip, glm::vec3 sole, glm::vec4 colour) {
  const glm::vec3 up = glm::normalize(hip - sole);
  const glm::vec3 across{1, 0, 0};  // the stride swings the legs about x
  glm::mat4 place(1);
  place[0] = glm::vec4(across, 0);
  place[1] = glm::vec4(up, 0);
  place[2] = glm::vec4(glm::normalize(glm::cross(across, up)), 0);
  place[3] = glm::vec4((hip + sole) * 0.5f, 1);
  MeshMerger m;
  m.add(withoutFaces(makeBox({0.14f, glm::length(hip - sole), 0.15f}, colour), true, true), place);
  return m.build();
}

const MaterialPtr& clothMaterial() {
  static const MaterialPtr cloth = makeMaterial({1, 1, 1, 1}, "walker clothes");
  return cloth;
}

void addJacket(SceneObject& torso) {
  auto* r = torso.get<MeshRenderer>();
  if (!r || !r->mesh) return;
  Mesh dressed = withSubmesh(*r->mesh, jacket());
  dressed.releaseAfterUpload = true;
  r->mesh = share(std::move(dressed));
  r->materials.resize(1);
  r->materials.push_back(clothMaterial());
}

constexpr const char* kTorso = "Hips/Torso";

// The far figure's one pose: mid-stride, so that a still figure far off still reads as walking.
glm::mat4 poseOf(const std::string& path) {
  using riderpose::Pose;
  static const Pose pose = riderpose::stride(true, 18, 10);
  auto turn = [](float x, float z = 0) { return glm::mat4_cast(eulerToQuat({x, 0, z})); };
  if (path == "Hips") return glm::translate(glm::mat4(1), {0, pose.hipsY - 0.95f, 0});
  if (path == kTorso) return turn(pose.lean);
  if (path == "Hips/Torso/Head") return turn(pose.nod);
  if (path == "Hips/Torso/ArmL") return turn(pose.armL, pose.armOutL);
  if (path == "Hips/Torso/ArmR") return turn(pose.armR, pose.armOutR);
  if (path == "Hips/LegL") return turn(pose.thighL);
  if (path == "Hips/LegR") return turn(pose.thighR);
  if (path == "Hips/LegL/Shin") return turn(pose.shinL);
  if (path == "Hips/LegR/Shin") return turn(pose.shinR);
  return glm::mat4(1);
}

// The whole body of `seed` in one mesh in the root's space: the limbs, then the jacket as the
// second submesh. From where it is drawn a person is a dozen pixels tall, so it is a handful of
// boxes: each leg one box in the trousers' colour, the jacket reaching down over the shirt, and
// none of the faces that rest inside another part or face the ground.
Mesh farFigure(std::uint32_t seed) {
  std::map<std::string, glm::mat4> placed;
  std::map<std::string, glm::vec4> colour;
  MeshMerger body;
  glm::mat4 torso(1);
  for (const BodyPart& p : personParts(seed, BodyDetail::Far)) {
    const auto slash = p.path.rfind('/');
    const glm::mat4 parent =
        slash == std::string::npos ? glm::mat4(1) : placed[p.path.substr(0, slash)];
    const glm::mat4 at = parent * glm::translate(glm::mat4(1), p.at) * poseOf(p.path);
    placed[p.path] = at;
    if (!p.mesh.colors.empty()) colour[p.path] = p.mesh.colors.front();
    if (p.path == kTorso) torso = at;  // the shirt is under the jacket
    else if (p.path == "Hips" || p.path.find("/Arm") != std::string::npos)
      body.add(withoutFaces(p.mesh, true, true), at);
    else if (p.path == "Hips/Torso/Head")
      body.add(withoutFaces(p.mesh, false, true), at);
  }
  for (const char* leg : {"Hips/LegL", "Hips/LegR"}) {
    const std::string shin = std::string(leg) + "/Shin";
    const glm::vec3 hip = placed[leg] * glm::vec4(0, 0, 0, 1);
    const glm::vec3 sole = placed[shin] * glm::vec4(0, -0.48f, 0, 1);
    body.add(legBetween(hip, sole, colour[leg]), glm::mat4(1));
  }
  // The jacket reaches down to the belt, where the shirt would show between it and the trousers.
  Mesh m = withSubmesh(body.build(), withoutFaces(jacket(torso, 0.07f), false, true));
  m.releaseAfterUpload = true;
  m.name = "walker far figure";
  return m;
}

// The plainer limbs, and the still figure beside them, both made once per template and shared
// by its copies.
void addDetailLevels(Scene& scene, SceneObject& walker, std::uint32_t seed) {
  auto* detail = walker.add<WalkerDetail>();
  for (BodyPart& p : personParts(seed, BodyDetail::Mid)) {
    Mesh mesh = p.path == kTorso ? withSubmesh(p.mesh, jacket()) : std::move(p.mesh);
    mesh.releaseAfterUpload = true;
    detail->midMeshes.emplace_back(p.path, share(std::move(mesh)));
  }
  SceneObject& far = scene.create("FarFigure", &walker);
  auto* r = far.add<MeshRenderer>(share(farFigure(seed)), personMaterial());
  r->materials.push_back(clothMaterial());
  r->setEnabled(false);
  detail->farFigure = r;
}

void setLayer(SceneObject& o, int layer) {
  o.layer = layer;
  for (SceneObject* c : o.children()) setLayer(*c, layer);
}

}  // namespace

ControllerPtr walkerController() {
  using namespace riderpose;
  static const ControllerPtr controller = [] {
    auto c = std::make_shared<AnimatorController>("Walker");
    c->addState("Walk",
                poseClip("walk", 1.0f,
                         {{0, stride(true)}, {0.5f, stride(false)}, {1.0f, stride(true)}}, true));
    Pose start = stride(true);
    Pose tumbling = lyingDown();
    tumbling.fall = 55;
    tumbling.hipsY = 0.7f;
    c->addState("Death", poseClip("death", 0.8f,
                                  {{0, start}, {0.35f, tumbling}, {0.8f, lyingDown()}}, false));
    c->setDefaultState("Walk");
    return c;
  }();
  return controller;
}

SceneObject& buildWalker(Scene& scene, std::uint32_t seed) {
  SceneObject& walker = buildPersonBody(scene, seed, "Pedestrian");
  if (SceneObject* torso = walker.find(kTorso)) addJacket(*torso);
  addDetailLevels(scene, walker, seed);
  walker.add<Animator>(walkerController());
  auto* capsule = walker.add<CapsuleCollider>();
  // Clear of the ground by a hand's breadth: no standing contact with the pavement to work out
  // each step, and still high enough to meet a bumper.
  capsule->radius = 0.25f;
  capsule->height = 1.55f;
  capsule->center = {0, 0.975f, 0};
  auto* body = walker.add<RigidBody>();
  body->mass = 70;
  body->useGravity = false;
  body->drag = 6;  // a push from a creeping bus dies away in a step or two
  body->setFreezeRotation(true);
  walker.add<CivlilianWalk>();
  setLayer(walker, kIgnoreRaycastLayer);
  return walker;
}

}  // namespace game
