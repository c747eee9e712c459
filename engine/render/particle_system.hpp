#pragma once
// Falling streaks, enough for rain: particles born at a steady rate in a box that follows a
// target (the camera), falling under gravity, drawn as thin quads stretched along their motion
// and turned towards the camera. Particles live in world space. The low quality level keeps a
// quarter of them, for weak devices.

#include <random>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/behaviour.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/render_registry.hpp"

namespace cb {

enum class ParticleQuality { Low, High };

struct Particle {
  glm::vec3 position;
  glm::vec3 velocity;
  float age;
};

class ParticleSystem : public Behaviour {
 public:
  bool playing = true;
  float emissionRate = 600.0f;  // particles per second at high quality
  int maxParticles = 3000;      // at high quality
  ParticleQuality quality = ParticleQuality::High;
  // The emitter box, centred at the target's position plus `boxOffset`.
  Ref<SceneObject> follow;  // unset: this object
  glm::vec3 boxOffset{0, 10, 0};
  glm::vec3 boxSize{40, 2, 40};
  glm::vec3 startVelocity{0, -16, 0};
  glm::vec3 velocityJitter{0.4f, 3.0f, 0.4f};  // ± per axis
  glm::vec3 gravity{0, -9.81f, 0};
  float lifetime = 1.3f;
  float streakLength = 0.035f;  // seconds of motion shown: a streak is velocity × this long
  float streakWidth = 0.025f;   // metres
  glm::vec4 color{0.78f, 0.84f, 0.95f, 0.55f};
  MaterialPtr material;  // unset: unlit and transparent in `color`
  int seed = 17;         // its own sequence, so rain never shifts the game's random numbers

  void play() { playing = true; }
  void stop() { playing = false; }
  void clear() { particles_.clear(); }
  const std::vector<Particle>& particles() const { return particles_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  int effectiveMaxParticles() const;
  float effectiveEmissionRate() const;

  // Ages, moves, retires and emits particles for `dt` seconds.
  void simulate(float dt);
  // Streak quads facing `cameraPosition`, into `out` (cleared first).
  void buildStreaks(const glm::vec3& cameraPosition, Mesh& out) const;
  // The mesh the renderer builds streaks into (per camera) and the material it draws it with.
  const std::shared_ptr<Mesh>& streaks() const { return scratch_.mesh; }
  const MaterialPtr& drawMaterial() const;

  void update() override;
  void describe(Fields& f) override;
  void onEnable() override { RenderRegistry::get().particles.add(this); }
  void onDisable() override { RenderRegistry::get().particles.remove(this); }
  // Never left listed, even if destroyed without being disabled first.
  ~ParticleSystem() override { RenderRegistry::get().particles.remove(this); }

 private:
  template <class>
  friend class RegistryList;
  struct Scratch {
    std::shared_ptr<Mesh> mesh = std::make_shared<Mesh>();
    MaterialPtr defaultMaterial;
    Scratch() { mesh->dynamic = true; }
    Scratch(const Scratch&) : Scratch() {}
    Scratch& operator=(const Scratch&) { return *this; }
  };
  RegistrySlot registrySlot_;
  std::vector<Particle> particles_;
  float emitDebt_ = 0;
  std::minstd_rand rng_{17};
  bool seeded_ = false;
  mutable Scratch scratch_;
};

}  // namespace cb
