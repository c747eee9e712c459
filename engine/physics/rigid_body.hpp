#pragma once
// A rigid body. Dynamic bodies are moved by the simulation and drive their object's transform
// (written after every step); kinematic bodies follow their object's transform (read before every
// step, their velocity taken from how far they moved) and push dynamic bodies without being
// pushed. The colliders on the body's object and below it, down to the next body, make its shape.
//
// Configuration fields take effect at the next physics step; setKinematic and the velocity, force
// and pose calls take effect at once.

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <vector>

#include "engine/core/behaviour.hpp"

class btRigidBody;
class btCompoundShape;

namespace cb {

class Collider;
class PhysicsSystem;

enum class ForceMode {
  Force,           // newtons, over the next step
  Acceleration,    // metres per second squared, over the next step, whatever the mass
  Impulse,         // newton seconds, at once
  VelocityChange,  // metres per second, at once, whatever the mass
};

// Axes a body may not move along or turn about (world axes), for `constraints`.
struct Freeze {
  static constexpr int none = 0;
  static constexpr int positionX = 1 << 0;
  static constexpr int positionY = 1 << 1;
  static constexpr int positionZ = 1 << 2;
  static constexpr int rotationX = 1 << 3;
  static constexpr int rotationY = 1 << 4;
  static constexpr int rotationZ = 1 << 5;
  static constexpr int position = positionX | positionY | positionZ;
  static constexpr int rotation = rotationX | rotationY | rotationZ;
  static constexpr int all = position | rotation;
};

class RigidBody : public Behaviour {
 public:
  float mass = 1.0f;
  // Each step the velocity shrinks by the factor 1 / (1 + drag · step), likewise the spin with
  // angularDrag.
  float drag = 0.0f;
  float angularDrag = 0.05f;
  bool useGravity = true;
  bool isKinematic = false;
  int constraints = Freeze::none;
  glm::vec3 centerOfMass{0.0f};  // in the object's frame, metres

  RigidBody();
  RigidBody(const RigidBody& o);
  ~RigidBody() override;

  void setKinematic(bool kinematic);
  bool freezeRotation() const { return (constraints & Freeze::rotation) == Freeze::rotation; }
  void setFreezeRotation(bool freeze);

  glm::vec3 velocity() const;
  void setVelocity(const glm::vec3& v);
  glm::vec3 angularVelocity() const;  // radians per second
  void setAngularVelocity(const glm::vec3& w);
  // Velocity of the body's material at a world point (spin included).
  glm::vec3 pointVelocity(const glm::vec3& worldPoint) const;

  void addForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  void addRelativeForce(const glm::vec3& localForce, ForceMode mode = ForceMode::Force);
  void addTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
  void addForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint,
                          ForceMode mode = ForceMode::Force);

  glm::vec3 position() const;
  glm::quat rotation() const;
  // Teleports object and body at once (no velocity is made up for a kinematic body).
  void setPosition(const glm::vec3& p);
  void setRotation(const glm::quat& q);
  // For kinematic bodies: moves the object; the body follows at the next step with the matching
  // velocity, so it pushes what is in the way.
  void movePosition(const glm::vec3& p);
  void moveRotation(const glm::quat& q);
  glm::vec3 worldCenterOfMass() const;

  bool isSleeping() const;
  void sleep();
  void wakeUp();

  // The colliders making this body's shape, in the order they were added.
  const std::vector<Collider*>& colliders() const { return parts_; }
  // The Bullet body, for code that builds on it (a raycast vehicle). It lives as long as this
  // behaviour; it is in the world while the behaviour is enabled.
  btRigidBody* body() const { return body_.get(); }
  PhysicsSystem* system() const { return system_; }

  void onEnable() final;
  void onDisable() final;
  void onDestroy() final;
  void describe(Fields& f) override;

 private:
  friend class PhysicsSystem;
  friend class ContactTracker;

  // What was last given to Bullet, to notice field changes.
  struct Applied {
    float mass = -1, drag = -1, angularDrag = -1;
    bool useGravity = true, isKinematic = false;
    int constraints = -1;
    glm::vec3 centerOfMass{0.0f};
    bool operator==(const Applied&) const = default;
  };
  Applied wanted() const;
  void createBody();

  std::unique_ptr<btCompoundShape> compound_;
  std::unique_ptr<btRigidBody> body_;
  PhysicsSystem* system_ = nullptr;
  std::uint64_t order_ = 0;
  std::vector<Collider*> parts_;
  Applied applied_;
  bool inWorld_ = false;
  bool compoundDirty_ = false;
  std::uint64_t seenPose_ = 0;
  bool poseKnown_ = false;
  // Kinematic bodies: where the body stood at the last step, to derive its velocity.
  glm::vec3 lastPosition_{0.0f};
  glm::quat lastRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  // Velocity just before the current step, for collision events.
  glm::vec3 preStepVelocity_{0.0f};
  bool wasActive_ = false;  // awake before the current step
  bool warned_ = false;
};

}  // namespace cb
