/*
 * Runs a pool of world-space particles and turns it into quads for a camera. update() hands the
 * frame's time step to simulate(), which moves and retires the living particles first and then
 * emits new ones from a fractional debt, so the rate does not depend on the frame rate.
 * buildStreaks() only reads the pool, so it can run once per camera with a different eye each
 * time.
 */
#include "engine/render/particle_system.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.hpp"
#include "engine/core/time.hpp"

namespace cb {

int ParticleSystem::effectiveMaxParticles() const {
  // A negative cap counts as zero. The quarter is an integer division: 3000 becomes 750, and 3
  // becomes 0.
  int n = std::max(maxParticles, 0);
  return quality == ParticleQuality::High ? n : n / 4;
}

float ParticleSystem::effectiveEmissionRate() const {
  float r = std::max(emissionRate, 0.0f);
  return quality == ParticleQuality::High ? r : r * 0.25f;
}

void ParticleSystem::simulate(float dt) {
  if (dt <= 0) return;
  // Seeding waits for the first real step, so a seed set after construction still counts; changing
  // it later has no effect.
  if (!seeded_) {
    rng_.seed(static_cast<std::uint32_t>(seed));
    seeded_ = true;
  }
  for (auto& p : particles_) {
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
    p.age += dt;
  }
  std::erase_if(particles_, [&](const Particle& p) { return p.age >= lifetime; });

  if (!playing) {
    // The leftover fraction is dropped; particles already born go on falling and age out.
    emitDebt_ = 0;
    return;
  }
  emitDebt_ += effectiveEmissionRate() * dt;
  // At 600 per second and steps of 1 ms the debt grows by 0.6: the first step emits none, the
  // second one, leaving 0.2.
  auto count = static_cast<int>(emitDebt_);
  // Paid off before the cap is applied, so births refused for lack of room are not made up later.
  emitDebt_ -= static_cast<float>(count);
  int room = effectiveMaxParticles() - static_cast<int>(particles_.size());
  count = std::min(count, std::max(room, 0));
  if (count <= 0) return;

  SceneObject* target = follow.get();
  glm::vec3 centre = (target ? target->position() : object().position()) + boxOffset;
  std::uniform_real_distribution<float> unit(-0.5f, 0.5f);
  for (int i = 0; i < count; ++i) {
    glm::vec3 pos = centre + boxSize * glm::vec3(unit(rng_), unit(rng_), unit(rng_));
    // unit() spans -0.5 to 0.5, hence the doubling to reach ± the jitter.
    glm::vec3 vel =
        startVelocity + 2.0f * velocityJitter * glm::vec3(unit(rng_), unit(rng_), unit(rng_));
    // Spread births over the step so a low frame rate does not rain in sheets.
    float head = (unit(rng_) + 0.5f) * dt;
    particles_.push_back({pos + vel * head, vel, head});
  }
}

void ParticleSystem::buildStreaks(const glm::vec3& eye, Mesh& out) const {
  out.positions.clear();
  out.normals.clear();
  out.uvs.clear();
  out.colors.clear();
  out.emission.clear();
  out.indices.clear();
  out.bounds = {};
  std::size_t n = particles_.size();
  out.positions.reserve(n * 4);
  out.normals.reserve(n * 4);
  out.uvs.reserve(n * 4);
  out.indices.reserve(n * 6);
  float halfWidth = streakWidth * 0.5f;
  for (const auto& p : particles_) {
    glm::vec3 tail = p.position - p.velocity * streakLength;
    glm::vec3 axis = p.position - tail;
    glm::vec3 toEye = eye - p.position;
    glm::vec3 side = glm::cross(axis, toEye);
    float len = glm::length(side);
    // No side direction exists for a particle at rest or one moving straight along the line of
    // sight.
    if (len < 1e-8f) continue;
    side *= halfWidth / len;
    glm::vec3 n = glm::normalize(toEye);
    auto base = static_cast<std::uint32_t>(out.positions.size());
    // The texture coordinates and both triangles below rely on this corner order, tail first.
    for (const glm::vec3& v : {tail - side, p.position - side, p.position + side, tail + side}) {
      out.positions.push_back(v);
      out.normals.push_back(n);
      out.bounds.encapsulate(v);
    }
    out.uvs.insert(out.uvs.end(), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    out.indices.insert(out.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  out.version++;
}

const MaterialPtr& ParticleSystem::drawMaterial() const {
  if (material) return material;
  if (!scratch_.defaultMaterial) {
    scratch_.defaultMaterial = std::make_shared<Material>();
    scratch_.defaultMaterial->name = "Particles";
    scratch_.defaultMaterial->unlit = true;
    scratch_.defaultMaterial->transparent = true;
    scratch_.defaultMaterial->doubleSided = true;
  }
  // Set on each call, so a changed colour shows at the next draw.
  scratch_.defaultMaterial->color = color;
  return scratch_.defaultMaterial;
}

void ParticleSystem::update() { simulate(static_cast<float>(time().deltaTime)); }

void ParticleSystem::describe(Fields& f) {
  f.field("playing", playing);
  f.field("emissionRate", emissionRate);
  f.field("maxParticles", maxParticles);
  f.field("quality", quality);
  f.field("follow", follow);
  f.field("boxOffset", boxOffset);
  f.field("boxSize", boxSize);
  f.field("startVelocity", startVelocity);
  f.field("velocityJitter", velocityJitter);
  f.field("gravity", gravity);
  f.field("lifetime", lifetime);
  f.field("streakLength", streakLength);
  f.field("streakWidth", streakWidth);
  f.field("color", color);
  f.field("seed", seed);
}

}  // namespace cb
