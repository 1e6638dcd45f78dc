// physics_body.h: a rigid body carried by a node. It owns its Chipmunk body
// and shapes; it joins the physics world of the node's scene when the node
// enters the running scene and leaves it when the node exits.
//
// Sizes and offsets are in window units and do not follow the node's scale;
// position and rotation follow the node's world transform each step. Bodies
// that are not dynamic are kinematic in the simulation: they move only with
// their node, push dynamic bodies and never move themselves.
//
// Every setter may be called at any time, also from inside a contact callback:
// changes that the simulation cannot take while it steps (enabling, making
// dynamic, mass) take effect right after the step, but the body counts as
// disabled for further contacts of the same step at once.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/node.h"
#include "engine/core/ref.h"

struct cpBody;
struct cpShape;

namespace eng {

class PhysicsWorld;
class PhysicsBody;

// The world transform of the last parent seen while a step syncs bodies with
// their nodes; siblings share it instead of walking up the tree each.
struct ParentPoseCache {
  const Node* parent = nullptr;  // null: nothing cached
  Affine toWorld;
  float angle = 0;  // counter-clockwise radians of toWorld
  const Affine& of(const Node* p);
};

struct PhysicsMaterial {
  float density = 0.1f;
  float restitution = 0.5f;
  float friction = 0.5f;
};

// All bits of a category, collision or contact-test mask (the value -1).
inline constexpr int32_t kAllBits = -1;

// One circle or box of a body, with its own filter. Two shapes report a
// contact when each one's category meets the other's contact-test mask and
// collide physically when each one's category meets the other's collision mask,
// unless both share the same negative group: those never meet at all (no
// collision and no report; the simulation does not even test the pair).
// A group changed while the body is in a world takes the body out of the
// simulation and back in (after the step when it steps), so its contacts
// start afresh, as after disabling and enabling it.
class PhysicsShape {
 public:
  PhysicsShape(PhysicsBody& body, cpShape* shape) : body_(body), shape_(shape) {}
  ~PhysicsShape();
  PhysicsShape(const PhysicsShape&) = delete;
  PhysicsShape& operator=(const PhysicsShape&) = delete;

  PhysicsBody& getBody() const { return body_; }
  cpShape* handle() const { return shape_; }

  int32_t getCategoryBitmask() const { return category_; }
  int32_t getCollisionBitmask() const { return collision_; }
  int32_t getContactTestBitmask() const { return contactTest_; }
  int getGroup() const { return group_; }
  void setCategoryBitmask(int32_t bits);
  void setCollisionBitmask(int32_t bits);
  void setContactTestBitmask(int32_t bits);
  void setGroup(int group);

  bool reportsWith(const PhysicsShape& o) const {
    if (group_ < 0 && group_ == o.group_) return false;
    return (category_ & o.contactTest_) != 0 && (o.category_ & contactTest_) != 0;
  }
  bool collidesWith(const PhysicsShape& o) const {
    if (group_ < 0 && group_ == o.group_) return false;
    return (category_ & o.collision_) != 0 && (o.category_ & collision_) != 0;
  }

 private:
  // Lets the simulation drop pairs that can neither collide nor report before
  // any callback; the exact rules above are applied in the begin callback.
  void updateFilter();

  PhysicsBody& body_;
  cpShape* shape_;  // owned; freed with this object, never while in a space
  int32_t category_ = kAllBits;
  int32_t collision_ = kAllBits;
  int32_t contactTest_ = kAllBits;
  int group_ = 0;  // 0: no group
};

class PhysicsBody : public NodeAttachment {
 public:
  PhysicsBody();
  ~PhysicsBody() override;
  // Bodies alive in the process, in a world or not (soak and leak checks).
  static size_t getLiveCount() { return liveCount_; }

  // A body with one shape; null (with a warning) for a non-positive size.
  static Ref<PhysicsBody> createCircle(float radius, PhysicsMaterial material = {},
                                       Vec2 offset = {});
  static Ref<PhysicsBody> createBox(Size size, PhysicsMaterial material = {}, Vec2 offset = {});

  // Adds a shape; false (with a warning) for a non-positive or non-finite size.
  bool addCircle(float radius, PhysicsMaterial material = {}, Vec2 offset = {});
  bool addBox(Size size, PhysicsMaterial material = {}, Vec2 offset = {});
  const std::vector<std::unique_ptr<PhysicsShape>>& getShapes() const { return shapes_; }

  // Filters of every shape at once; the getters read the first shape (all bits
  // when there is none).
  void setCategoryBitmask(int32_t bits);
  void setCollisionBitmask(int32_t bits);
  void setContactTestBitmask(int32_t bits);
  void setGroup(int group);
  int32_t getCategoryBitmask() const;
  int32_t getCollisionBitmask() const;
  int32_t getContactTestBitmask() const;
  int getGroup() const;

  int getTag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }

  bool isDynamic() const { return dynamic_; }
  void setDynamic(bool dynamic);
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool isRotationEnabled() const { return rotationEnabled_; }
  void setRotationEnable(bool enabled);
  bool isGravityEnabled() const { return gravityEnabled_; }
  void setGravityEnable(bool enabled) { gravityEnabled_ = enabled; }

  // Mass from density times area until set; a non-positive or non-finite
  // mass is refused with a warning. Kept while not dynamic, used once dynamic.
  float getMass() const;
  void setMass(float mass);
  // Linear velocity in window units per second (dynamic bodies only).
  Vec2 getVelocity() const;
  void setVelocity(Vec2 velocity);

  // The node carrying this body while it is in a running scene, else null.
  Node* getNode() const { return node_; }
  // The world this body is part of, else null.
  PhysicsWorld* getWorld() const { return world_; }
  // In a world, enabled, and its node still there: it can collide and report.
  bool isActive() const { return enabled_ && world_ && node_ && world_ == memberOf_; }
  // Position of the body's centre in window coordinates.
  Vec2 getPosition() const;

  void onNodeEnter(Node& node) override;
  void onNodeExit(Node& node) override;

  cpBody* handle() const { return body_; }

 private:
  friend class PhysicsWorld;
  friend class PhysicsShape;  // a shape that changes group asks its body to rejoin
  struct Geometry {
    bool circle;
    float radius;  // circles
    Size size;     // boxes
    Vec2 offset;
    float density;
  };

  void requestSync();
  // Out of the space and back at the next reconcile (a shape changed group).
  void requestRejoin();
  // Brings the simulation in line with the wanted state; world not stepping.
  void reconcile();
  void addToSpace();
  void removeFromSpace();
  void applyMassAndType();
  float areaMass() const;
  double momentFor(double mass) const;
  bool addShape(cpShape* shape, const Geometry& g, const PhysicsMaterial& material);
  bool readNodePose(ParentPoseCache& cache, Vec2& position, float& angleRadians) const;
  void pushFromNode(ParentPoseCache& cache);
  void pullToNode(ParentPoseCache& cache);

  cpBody* body_;  // owned
  std::vector<std::unique_ptr<PhysicsShape>> shapes_;
  std::vector<Geometry> geometry_;    // parallel to shapes_, for mass and moment
  Node* node_ = nullptr;              // set between onNodeEnter and onNodeExit
  PhysicsWorld* world_ = nullptr;     // wanted world (the node's scene's)
  PhysicsWorld* memberOf_ = nullptr;  // world listing this body; lags world_ during a step
  size_t memberIndex_ = 0;            // index in memberOf_'s member list
  uint64_t serial_ = 0;               // order of joining memberOf_; orders contact pairs
  int tag_ = 0;
  float mass_ = 0;  // > 0 once set by hand
  bool enabled_ = true;
  bool dynamic_ = true;
  bool rotationEnabled_ = true;
  bool gravityEnabled_ = true;
  bool inSpace_ = false;             // the Chipmunk body and shapes are in memberOf_'s space
  bool syncQueued_ = false;          // waiting in the world's after-step queue
  bool rejoin_ = false;              // leave and re-enter the space at the next reconcile
  mutable bool warnedPose_ = false;  // a non-finite node position was reported once
  Vec2 pushedPosition_;              // where the node put the body before the last step
  float pushedAngle_ = 0;            // radians, counter-clockwise

  static inline size_t liveCount_ = 0;  // main thread only
};

}  // namespace eng
