// physics_world.cpp: the scene's Chipmunk space, body membership, the step
// with node synchronisation, and the contact rules applied in the one default
// begin callback.
#include "engine/physics/physics_world.h"

#include <chipmunk/chipmunk.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "engine/core/log.h"

namespace eng {

namespace {

// Fraction of velocity kept after one second. Chipmunk raises it to the power of the time step, so
// at 1/60 s a body keeps about 0.86 of its speed per step and almost none after a second.
constexpr float kDefaultRetention = 1e-4f;

// The system's packaged Chipmunk (linked with ZORVANE_SYSTEM_CHIPMUNK) is a
// debug build that prints a banner on standard output for every new space;
// standard output belongs to the game's own lines.
cpSpace* newQuietSpace() {
  // Text the game has already buffered must leave before the descriptor is redirected, or it would
  // go to /dev/null too.
  std::fflush(stdout);
  const int saved = dup(STDOUT_FILENO);
  const int sink = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (saved >= 0 && sink >= 0) dup2(sink, STDOUT_FILENO);
  cpSpace* space = cpSpaceNew();
  // The banner may still sit in the stdio buffer; it has to be flushed while standard output
  // points at the sink.
  std::fflush(stdout);
  if (saved >= 0) {
    if (sink >= 0) dup2(saved, STDOUT_FILENO);
    close(saved);
  }
  if (sink >= 0) close(sink);
  return space;
}

// Replays onNodeEnter for bodies whose nodes were already running before the scene had a world, so
// that each looks its world up again and joins it.
void visitBodies(Node* node) {
  if (auto* body = dynamic_cast<PhysicsBody*>(node->getPhysicsBody()); body && node->isRunning())
    body->onNodeEnter(*node);
  for (const auto& child : node->getChildren()) visitBodies(child.get());
}

}  // namespace

PhysicsContact::PhysicsContact(PhysicsShape& a, PhysicsShape& b)
    : a_(a), b_(b), nodeA_(a.getBody().getNode()), nodeB_(b.getBody().getNode()) {}

PhysicsWorld::PhysicsWorld() : space_(newQuietSpace()) {
  cpSpaceSetDamping(space_, kDefaultRetention);
  cpCollisionHandler* handler = cpSpaceAddDefaultCollisionHandler(space_);
  handler->beginFunc = &PhysicsWorld::beginThunk;
  handler->userData = this;
}

// Bodies can outlive the world, so each one's pointers back to it are cleared. removeFromSpace
// reaches the space through memberOf_, so it runs before that is reset, and everything is out of
// the space before cpSpaceFree.
PhysicsWorld::~PhysicsWorld() {
  for (auto& body : queued_) {
    body->syncQueued_ = false;
    if (body->world_ == this) body->world_ = nullptr;
  }
  queued_.clear();
  for (auto& body : members_) {
    body->removeFromSpace();
    body->memberOf_ = nullptr;
    if (body->world_ == this) body->world_ = nullptr;
  }
  members_.clear();
  listeners_.clear();
  cpSpaceFree(space_);
}

Vec2 PhysicsWorld::getGravity() const {
  const cpVect g = cpSpaceGetGravity(space_);
  return {static_cast<float>(g.x), static_cast<float>(g.y)};
}

void PhysicsWorld::setGravity(Vec2 gravity) {
  cpSpaceSetGravity(space_, cpv(gravity.x, gravity.y));
}

void PhysicsWorld::setVelocityRetention(float perSecond) {
  // Written as a negated comparison so that NaN is refused as well.
  if (!(perSecond > 0) || perSecond > 1) {
    warnLog("physics: refused velocity retention %g (0 < r <= 1)", perSecond);
    return;
  }
  cpSpaceSetDamping(space_, perSecond);
}

float PhysicsWorld::getVelocityRetention() const {
  return static_cast<float>(cpSpaceGetDamping(space_));
}

// --- stepping -----------------------------------------------------------------------

void PhysicsWorld::step(double dt) {
  if (!(dt > 0)) return;
  // While this is set, requestSync queues bodies instead of reconciling them, so members_ and the
  // space keep their contents during the loops and contact callbacks below.
  stepping_ = true;
  pruneListeners();
  ParentPoseCache cache;
  for (auto& body : members_)
    if (body->inSpace_ && body->node_) body->pushFromNode(cache);
  cpSpaceStep(space_, dt);
  cache = {};  // contact listeners may have moved nodes
  // Only dynamic bodies write back to their nodes; kinematic ones just follow them.
  for (auto& body : members_)
    if (body->inSpace_ && body->node_ && cpBodyGetType(body->body_) == CP_BODY_TYPE_DYNAMIC)
      body->pullToNode(cache);
  stepping_ = false;
  applyQueued();
}

void PhysicsWorld::queueSync(PhysicsBody* body) {
  // One entry is enough however many setters ran, because reconcile reads the final state: a body
  // disabled and enabled again within one step simply stays in the space.
  if (body->syncQueued_) return;
  body->syncQueued_ = true;
  queued_.emplace_back(body);
}

void PhysicsWorld::applyQueued() {
  // Reconciling never queues again (the world no longer steps), but a body may
  // be the last reference to another: take each out before working on it.
  while (!queued_.empty()) {
    Ref<PhysicsBody> body = std::move(queued_.back());
    queued_.pop_back();
    body->syncQueued_ = false;
    body->reconcile();
  }
}

void PhysicsWorld::addMember(PhysicsBody* body) {
  body->memberOf_ = this;
  body->memberIndex_ = members_.size();
  // Unlike memberIndex_, the serial does not change when other members leave, so it can order
  // contact pairs.
  body->serial_ = nextSerial_++;
  members_.emplace_back(body);
}

void PhysicsWorld::dropMember(PhysicsBody* body) {
  const size_t i = body->memberIndex_;
  body->memberOf_ = nullptr;
  Ref<PhysicsBody> leaving = std::move(members_[i]);
  // The last member fills the gap: with five members and i = 1, member 4 moves to slot 1 and its
  // index becomes 1. When the leaving body is itself last, its slot is already empty and is just
  // popped.
  if (i + 1 != members_.size()) {
    members_[i] = std::move(members_.back());
    members_[i]->memberIndex_ = i;
  }
  members_.pop_back();
}

// --- contacts -----------------------------------------------------------------------

unsigned char PhysicsWorld::beginThunk(cpArbiter* arbiter, cpSpace*, void* data) {
  CP_ARBITER_GET_SHAPES(arbiter, a, b);
  auto* shapeA = static_cast<PhysicsShape*>(cpShapeGetUserData(a));
  auto* shapeB = static_cast<PhysicsShape*>(cpShapeGetUserData(b));
  return static_cast<PhysicsWorld*>(data)->beginContact(*shapeA, *shapeB) ? cpTrue : cpFalse;
}

bool PhysicsWorld::beginContact(PhysicsShape& a, PhysicsShape& b) {
  PhysicsBody& bodyA = a.getBody();
  PhysicsBody& bodyB = b.getBody();
  // A body disabled by an earlier callback of this step is still in the space, so its state is
  // checked here.
  if (!bodyA.isActive() || !bodyB.isActive()) return false;
  const bool collide = a.collidesWith(b);
  if (!a.reportsWith(b)) return collide;
  // The body that joined the world earlier comes first, whatever order Chipmunk gives the pair in.
  const bool aFirst = bodyA.serial_ <= bodyB.serial_;
  PhysicsContact contact(aFirst ? a : b, aFirst ? b : a);
  const bool proceed = dispatch(contact);
  // Listeners may have disabled or removed either body, so both are checked again. Returning false
  // makes Chipmunk ignore the pair until the shapes separate.
  return collide && proceed && bodyA.isActive() && bodyB.isActive();
}

bool PhysicsWorld::dispatch(PhysicsContact& contact) {
  bool proceed = true;
  ++dispatchDepth_;
  const size_t count = listeners_.size();  // listeners added now start with the next contact
  for (size_t i = 0; i < count; ++i) {
    Listener* l = listeners_[i].get();
    if (l->removed) continue;
    const Ref<Node> guard = l->owner.lock();  // the callback may remove its own owner
    if (l->hasOwner && !(guard && guard->isRunning())) continue;
    // One refusal is enough to stop the collision, but the remaining listeners are still called.
    if (!l->onBegin(contact)) proceed = false;
  }
  --dispatchDepth_;
  return proceed;
}

int PhysicsWorld::addContactListener(Node* owner, ContactBegin onBegin) {
  pruneListeners();  // forgets the listeners of owners that are gone before growing
  const int id = nextListenerId_++;
  listeners_.push_back(std::make_unique<Listener>(
      Listener{id, owner != nullptr, WeakRef<Node>(owner), std::move(onBegin), false}));
  return id;
}

void PhysicsWorld::removeContactListener(int id) {
  for (auto& l : listeners_)
    if (l->id == id) l->removed = true;
  pruneListeners();
}

void PhysicsWorld::removeContactListenersOf(const Node* owner) {
  for (auto& l : listeners_)
    if (l->hasOwner && l->owner.get() == owner) l->removed = true;
  pruneListeners();
}

void PhysicsWorld::pruneListeners() {
  // A dispatch walks listeners_ by index, so nothing is erased until the outermost one ends; until
  // then removed listeners are only marked and skipped.
  if (dispatchDepth_ > 0) return;
  std::erase_if(listeners_, [](const std::unique_ptr<Listener>& l) {
    return l->removed || (l->hasOwner && l->owner.expired());
  });
}

// --- scene helpers ------------------------------------------------------------------

PhysicsWorld* addPhysicsWorld(Scene* scene) {
  if (!scene) return nullptr;
  auto world = std::make_unique<PhysicsWorld>();
  PhysicsWorld* raw = world.get();
  scene->setWorld(std::move(world));
  // Must follow setWorld, because onNodeEnter finds the world through the scene.
  visitBodies(scene);
  return raw;
}

PhysicsWorld* physicsWorldOf(const Node* node) {
  Scene* scene = node ? node->getScene() : nullptr;
  return scene ? dynamic_cast<PhysicsWorld*>(scene->getWorld()) : nullptr;
}

}  // namespace eng
