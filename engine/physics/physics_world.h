// physics_world.h: the rigid-body world of one scene, over a Chipmunk space.
//
// One step: every member body takes its node's world position and rotation;
// the space steps; dynamic bodies that the solver moved move their nodes back;
// then the changes asked for during the step (bodies joining, leaving, being
// enabled, disabled or made dynamic) are applied.
//
// Contacts: when two shapes begin to touch, do not share a negative group and
// each one's category meets the other's contact-test mask, every active
// contact listener receives the pair, first the body that joined the world
// earlier. Whether the pair collides
// physically follows the collision masks and groups (PhysicsShape) and is
// dropped when a listener returns false. A pair is reported once per contact
// start; disabling a body ends its contacts, so enabling it again while it
// overlaps reports afresh on the next step.
//
// Pushes settle: dynamic bodies lose velocity quickly (see setVelocityRetention).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/physics/physics_body.h"

struct cpSpace;
struct cpArbiter;

namespace eng {

// The pair of a beginning contact. The nodes are held for the duration of the
// callback, so removing one of them inside it is safe.
class PhysicsContact {
 public:
  PhysicsContact(PhysicsShape& a, PhysicsShape& b);
  PhysicsShape& getShapeA() const { return a_; }
  PhysicsShape& getShapeB() const { return b_; }
  PhysicsBody& getBodyA() const { return a_.getBody(); }
  PhysicsBody& getBodyB() const { return b_.getBody(); }
  Node* getNodeA() const { return nodeA_.get(); }
  Node* getNodeB() const { return nodeB_.get(); }

 private:
  PhysicsShape& a_;
  PhysicsShape& b_;
  Ref<Node> nodeA_, nodeB_;
};

class PhysicsWorld : public SceneWorld {
 public:
  using ContactBegin = std::function<bool(PhysicsContact&)>;

  PhysicsWorld();
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  Vec2 getGravity() const;
  void setGravity(Vec2 gravity);
  // Share of a dynamic body's velocity kept after one second (0 < r <= 1).
  // The default, 1e-4, stops a push within about half a second.
  void setVelocityRetention(float perSecond);
  float getVelocityRetention() const;

  void step(double dt) override;
  bool isStepping() const { return stepping_; }

  // A listener is active while its owner is running (always when owner is
  // null). It never keeps its owner alive: the world holds the owner only
  // while its callback runs and drops the listeners of an owner that is gone.
  // Listeners may be added or removed from inside a callback.
  int addContactListener(Node* owner, ContactBegin onBegin);
  void removeContactListener(int id);
  // Removes every listener owned by `owner`.
  void removeContactListenersOf(const Node* owner);

  // Bodies that are part of this world (enabled or not).
  size_t getBodyCount() const { return members_.size(); }
  cpSpace* handle() const { return space_; }

 private:
  friend class PhysicsBody;
  struct Listener {
    int id;
    bool hasOwner;        // false: always active
    WeakRef<Node> owner;  // null once the owner is gone
    ContactBegin onBegin;
    bool removed;
  };

  static unsigned char beginThunk(cpArbiter* arbiter, cpSpace* space, void* data);
  bool beginContact(PhysicsShape& a, PhysicsShape& b);
  bool dispatch(PhysicsContact& contact);
  void addMember(PhysicsBody* body);
  void dropMember(PhysicsBody* body);
  void queueSync(PhysicsBody* body);
  void applyQueued();
  void pruneListeners();

  cpSpace* space_;  // owned
  std::vector<Ref<PhysicsBody>> members_;
  std::vector<Ref<PhysicsBody>> queued_;              // bodies to reconcile after the step
  std::vector<std::unique_ptr<Listener>> listeners_;  // stable while callbacks run
  uint64_t nextSerial_ = 1;
  int nextListenerId_ = 1;
  int dispatchDepth_ = 0;  // > 0 while listeners run: removals only mark
  bool stepping_ = false;
};

// Gives the scene a new physics world and returns it. Bodies of nodes that are
// already running in the scene join it.
PhysicsWorld* addPhysicsWorld(Scene* scene);
// The physics world of the node's scene, or null.
PhysicsWorld* physicsWorldOf(const Node* node);

}  // namespace eng
