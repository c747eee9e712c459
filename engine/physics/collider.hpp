#pragma once
// A collider: a shape on a scene object. With a rigid body on its object or an ancestor it is a
// part of that body (each collider its own child shape, counting on its own for triggers);
// without one it is static and follows its object when the object moves. A trigger collider
// does not push anything; it reports who enters, stays in and leaves it.
//
// Configuration fields (isTrigger, center and each shape's sizes) may be changed at any time; the
// change takes effect at the next physics step. The layer is the object's layer.

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>

#include "engine/core/behaviour.hpp"
#include "engine/physics/collider_bounds.hpp"

class btCollisionShape;
class btCollisionObject;
class btTriangleMesh;

namespace cb {

class PhysicsSystem;
class RigidBody;

class Collider : public Behaviour {
 public:
  bool isTrigger = false;
  glm::vec3 center{0.0f};  // in the object's local space

  Collider();
  Collider(const Collider& o);
  ~Collider() override;

  int layer() const;
  // The body this collider is part of (the nearest enabled one on its object or above); null for
  // a static collider.
  RigidBody* attachedRigidbody() const;
  // World-space box around the shape as it stands now.
  ColliderBounds bounds() const;

  void onEnable() final;
  void onDisable() final;
  void onDestroy() final;
  void describe(Fields& f) override;

 protected:
  // What decides the shape; a change rebuilds it at the next step.
  struct ShapeParams {
    int kind = 0;
    std::array<float, 6> values{};
    std::uint64_t version = 0;
    bool operator==(const ShapeParams&) const = default;
  };
  struct BuiltShape {
    std::unique_ptr<btTriangleMesh> mesh;  // a mesh shape's triangles, outliving the shape
    std::unique_ptr<btCollisionShape> shape;
  };
  virtual ShapeParams shapeParams() const = 0;
  // The shape at `scale` (the object's world scale, positive), centred on its own origin.
  virtual BuiltShape makeShape(const glm::vec3& scale) const = 0;
  // Why this collider cannot take part (null when it can); logged once.
  virtual const char* unusableReason(bool onBody) const;

 private:
  friend class PhysicsSystem;
  friend class ContactTracker;
  friend class RigidBody;

  enum class Placement : std::uint8_t { None, Static, Trigger, Part, BodyTrigger };

  // World pose of the shape's own origin: the object's pose with the centre applied.
  glm::vec3 worldCenter() const;

  // What the shape was built from, first of the private fields: next to the public fields in
  // memory, as the sync compares them for every collider each step.
  bool builtTrigger_ = false;
  ShapeParams builtParams_;
  PhysicsSystem* system_ = nullptr;  // set while registered
  RigidBody* owner_ = nullptr;
  std::uint64_t order_ = 0;  // order of addition to the physics system
  Placement placement_ = Placement::None;
  BuiltShape built_;
  glm::vec3 builtScale_{0.0f};
  std::unique_ptr<btCollisionObject> object_;  // its own Bullet object, unless it is a part
  std::uint64_t seenPose_ = 0;
  bool poseKnown_ = false;
  bool temporarilyAwake_ = false;
  // Pose of a part relative to its body's object, as last given to the compound shape.
  glm::vec3 partPosition_{0.0f};
  glm::quat partRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  // The object's pose version and the centre when the part's pose was last worked out: with
  // neither changed since, the part still stands where it stood.
  std::uint64_t partSeenPose_ = ~std::uint64_t{0};
  glm::vec3 partCenter_{0.0f};
  // Where the object hung when its body was last looked for: moving it elsewhere in the
  // hierarchy may give it another body.
  const SceneObject* seenParent_ = nullptr;
  const SceneObject* seenRoot_ = nullptr;
  // The object's pose version when its parents and scale were last compared with the built ones:
  // a new parent anywhere above, or a new scale, bumps that version.
  std::uint64_t checkedPose_ = ~std::uint64_t{0};
  bool warned_ = false;
};

}  // namespace cb
