#pragma once
// Small scenes for the physics tests: an engine with a physics system, a scene built by a
// function, frames of exactly one physics step, and a behaviour that writes down what it hears.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/core.hpp"
#include "engine/physics/physics.hpp"

namespace physics_test {

// "3 Zone enter Car": in physics step 3, a behaviour on Zone heard onTriggerEnter about the
// collider on Car.
inline std::vector<std::string> gHeard;

struct Listener : cb::Behaviour {
  std::vector<cb::Collision> collisions;
  void onTriggerEnter(cb::Collider& c) override { note("enter", c); }
  void onTriggerStay(cb::Collider& c) override { note("stay", c); }
  void onTriggerExit(cb::Collider& c) override { note("exit", c); }
  void onCollisionEnter(const cb::Collision& c) override {
    note("hit", *c.collider);
    collisions.push_back(c);
  }
  void note(const char* what, cb::Collider& other) {
    gHeard.push_back(std::to_string(time().physicsStepCount) + " " + object().name + " " + what +
                     " " + other.object().name);
  }
};

class PhysicsTest : public ::testing::Test {
 protected:
  cb::Engine engine;
  cb::PhysicsSystem physics{engine};

  void SetUp() override { gHeard.clear(); }

  void build(std::function<void(cb::Scene&)> builder) {
    engine.registerScene("Test", std::move(builder));
    engine.loadSceneNow("Test");
  }
  void frame() { engine.runFrame(0.02); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  cb::SceneObject& find(const std::string& path) {
    cb::SceneObject* o = engine.findByPath(path);
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
  }
};

// ---- scene helpers

inline cb::SceneObject& makeObject(cb::Scene& s, const std::string& name, glm::vec3 at,
                                   cb::SceneObject* parent = nullptr) {
  cb::SceneObject& o = s.create(name, parent);
  if (parent) o.setLocalPosition(at);
  else o.setPosition(at);
  return o;
}

inline cb::BoxCollider* addBox(cb::SceneObject& o, glm::vec3 size, bool trigger = false) {
  auto* box = o.add<cb::BoxCollider>();
  box->size = size;
  box->isTrigger = trigger;
  return box;
}

inline cb::RigidBody* addBody(cb::SceneObject& o, bool kinematic) {
  auto* body = o.add<cb::RigidBody>();
  body->isKinematic = kinematic;
  return body;
}

}  // namespace physics_test
