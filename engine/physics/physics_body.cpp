// physics_body.cpp: a node's rigid body over Chipmunk, and its shapes' filters.
#include "engine/physics/physics_body.h"

#include <chipmunk/chipmunk.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/sim_math.h"
#include "engine/physics/physics_world.h"

namespace eng {

namespace {

constexpr float kPushEpsilon = 1e-4f;  // solver moves smaller than this are not written back

void velocityUpdate(cpBody* body, cpVect gravity, cpFloat damping, cpFloat dt) {
  auto* self = static_cast<PhysicsBody*>(cpBodyGetUserData(body));
  cpBodyUpdateVelocity(body, self->isGravityEnabled() ? gravity : cpvzero, damping, dt);
}

bool finite(Vec2 v) {
  return std::isfinite(v.x) && std::isfinite(v.y);
}

}  // namespace

// --- shapes ---------------------------------------------------------------------------

PhysicsShape::~PhysicsShape() {
  cpShapeFree(shape_);
}

void PhysicsShape::setCategoryBitmask(int32_t bits) {
  category_ = bits;
  updateFilter();
}

void PhysicsShape::setCollisionBitmask(int32_t bits) {
  collision_ = bits;
  updateFilter();
}

void PhysicsShape::setContactTestBitmask(int32_t bits) {
  contactTest_ = bits;
  updateFilter();
}

void PhysicsShape::setGroup(int group) {
  const bool changed = group != group_;
  group_ = group;
  updateFilter();
  // The simulation never pairs two shapes of one group while they are in it,
  // so a shape in the simulation joins it afresh to be paired by its new group.
  if (changed && cpShapeGetSpace(shape_)) body_.requestRejoin();
}

void PhysicsShape::updateFilter() {
  // A pair passes when each category meets the other's collision or test mask:
  // every pair that may collide or report passes, most others are dropped early.
  // A negative group is Chipmunk's own group, so its members are never even
  // tested against each other (a crowd of runners costs no pair tests).
  const auto cat = static_cast<cpBitmask>(static_cast<uint32_t>(category_));
  const auto mask = static_cast<cpBitmask>(static_cast<uint32_t>(collision_ | contactTest_));
  const cpGroup group =
      group_ < 0 ? static_cast<cpGroup>(static_cast<intptr_t>(group_)) : CP_NO_GROUP;
  cpShapeSetFilter(shape_, cpShapeFilterNew(group, cat, mask));
}

// --- body -----------------------------------------------------------------------------

PhysicsBody::PhysicsBody() : body_(cpBodyNew(1, INFINITY)) {
  ++liveCount_;
  cpBodySetUserData(body_, this);
  cpBodySetVelocityUpdateFunc(body_, velocityUpdate);
}

PhysicsBody::~PhysicsBody() {
  --liveCount_;
  // The world holds a reference while this body is its member, so nothing here
  // is in a space any more.
  shapes_.clear();
  cpBodyFree(body_);
}

Ref<PhysicsBody> PhysicsBody::createCircle(float radius, PhysicsMaterial material, Vec2 offset) {
  Ref<PhysicsBody> body = makeRef<PhysicsBody>();
  return body->addCircle(radius, material, offset) ? body : nullptr;
}

Ref<PhysicsBody> PhysicsBody::createBox(Size size, PhysicsMaterial material, Vec2 offset) {
  Ref<PhysicsBody> body = makeRef<PhysicsBody>();
  return body->addBox(size, material, offset) ? body : nullptr;
}

bool PhysicsBody::addCircle(float radius, PhysicsMaterial material, Vec2 offset) {
  if (!(radius > 0) || !std::isfinite(radius) || !finite(offset)) {
    warnLog("physics: refused a circle of radius %g", radius);
    return false;
  }
  cpShape* shape = cpCircleShapeNew(body_, radius, cpv(offset.x, offset.y));
  return addShape(shape, Geometry{true, radius, {}, offset, material.density}, material);
}

bool PhysicsBody::addBox(Size size, PhysicsMaterial material, Vec2 offset) {
  if (!(size.width > 0) || !(size.height > 0) || !std::isfinite(size.width) ||
      !std::isfinite(size.height) || !finite(offset)) {
    warnLog("physics: refused a box of %g x %g", size.width, size.height);
    return false;
  }
  const cpBB box = cpBBNew(offset.x - size.width / 2, offset.y - size.height / 2,
                           offset.x + size.width / 2, offset.y + size.height / 2);
  cpShape* shape = cpBoxShapeNew2(body_, box, 0);
  return addShape(shape, Geometry{false, 0, size, offset, material.density}, material);
}

bool PhysicsBody::addShape(cpShape* shape, const Geometry& g, const PhysicsMaterial& material) {
  cpShapeSetElasticity(shape, material.restitution);
  cpShapeSetFriction(shape, material.friction);
  auto owned = std::make_unique<PhysicsShape>(*this, shape);
  cpShapeSetUserData(shape, owned.get());
  if (!shapes_.empty()) {  // a new shape takes the body's filter so far
    const PhysicsShape& first = *shapes_.front();
    owned->setGroup(first.getGroup());
    owned->setCollisionBitmask(first.getCollisionBitmask());
    owned->setContactTestBitmask(first.getContactTestBitmask());
    owned->setCategoryBitmask(first.getCategoryBitmask());
  } else {
    owned->setCategoryBitmask(kAllBits);
  }
  shapes_.push_back(std::move(owned));
  geometry_.push_back(g);
  requestSync();  // a body in a space takes its new shape after the step
  return true;
}

void PhysicsBody::setCategoryBitmask(int32_t bits) {
  for (auto& s : shapes_) s->setCategoryBitmask(bits);
}
void PhysicsBody::setCollisionBitmask(int32_t bits) {
  for (auto& s : shapes_) s->setCollisionBitmask(bits);
}
void PhysicsBody::setContactTestBitmask(int32_t bits) {
  for (auto& s : shapes_) s->setContactTestBitmask(bits);
}
void PhysicsBody::setGroup(int group) {
  for (auto& s : shapes_) s->setGroup(group);
}
int32_t PhysicsBody::getCategoryBitmask() const {
  return shapes_.empty() ? kAllBits : shapes_.front()->getCategoryBitmask();
}
int32_t PhysicsBody::getCollisionBitmask() const {
  return shapes_.empty() ? kAllBits : shapes_.front()->getCollisionBitmask();
}
int32_t PhysicsBody::getContactTestBitmask() const {
  return shapes_.empty() ? kAllBits : shapes_.front()->getContactTestBitmask();
}
int PhysicsBody::getGroup() const {
  return shapes_.empty() ? 0 : shapes_.front()->getGroup();
}

void PhysicsBody::setDynamic(bool dynamic) {
  dynamic_ = dynamic;
  requestSync();
}

void PhysicsBody::setEnabled(bool enabled) {
  enabled_ = enabled;
  requestSync();
}

void PhysicsBody::setRotationEnable(bool enabled) {
  rotationEnabled_ = enabled;
  requestSync();
}

float PhysicsBody::areaMass() const {
  double m = 0;
  for (const auto& g : geometry_) {
    const double area = g.circle ? kPi * g.radius * g.radius : g.size.width * g.size.height;
    m += std::max(0.0f, g.density) * area;
  }
  return m > 0 ? static_cast<float>(m) : 1.0f;
}

float PhysicsBody::getMass() const {
  return mass_ > 0 ? mass_ : areaMass();
}

void PhysicsBody::setMass(float mass) {
  if (!(mass > 0) || !std::isfinite(mass)) {
    warnLog("physics: refused mass %g (body tag %d)", mass, tag_);
    return;
  }
  mass_ = mass;
  requestSync();
}

double PhysicsBody::momentFor(double mass) const {
  // Each shape carries the share of the mass its area gives it.
  const double total = areaMass();
  double moment = 0;
  for (const auto& g : geometry_) {
    const double area = g.circle ? kPi * g.radius * g.radius : g.size.width * g.size.height;
    const double m = mass * std::max(0.0f, g.density) * area / total;
    const cpVect off = cpv(g.offset.x, g.offset.y);
    if (g.circle) {
      moment += cpMomentForCircle(m, 0, g.radius, off);
    } else {
      const cpBB bb = cpBBNew(off.x - g.size.width / 2, off.y - g.size.height / 2,
                              off.x + g.size.width / 2, off.y + g.size.height / 2);
      moment += cpMomentForBox2(m, bb);
    }
  }
  return moment > 0 ? moment : INFINITY;
}

Vec2 PhysicsBody::getVelocity() const {
  const cpVect v = cpBodyGetVelocity(body_);
  return {static_cast<float>(v.x), static_cast<float>(v.y)};
}

void PhysicsBody::setVelocity(Vec2 velocity) {
  if (!dynamic_ || !finite(velocity)) return;
  cpBodySetVelocity(body_, cpv(velocity.x, velocity.y));
}

Vec2 PhysicsBody::getPosition() const {
  const cpVect p = cpBodyGetPosition(body_);
  return {static_cast<float>(p.x), static_cast<float>(p.y)};
}

// --- joining and leaving --------------------------------------------------------------

void PhysicsBody::onNodeEnter(Node& node) {
  node_ = &node;
  world_ = physicsWorldOf(&node);
  requestSync();
}

void PhysicsBody::onNodeExit(Node&) {
  node_ = nullptr;
  world_ = nullptr;
  requestSync();
}

void PhysicsBody::requestRejoin() {
  rejoin_ = true;
  requestSync();
}

void PhysicsBody::requestSync() {
  PhysicsWorld* busy = memberOf_ && memberOf_->isStepping() ? memberOf_
                       : world_ && world_->isStepping()     ? world_
                                                            : nullptr;
  if (busy)
    busy->queueSync(this);
  else
    reconcile();
}

void PhysicsBody::reconcile() {
  // Leaving the member list may drop the world's reference: keep this alive.
  Ref<PhysicsBody> keep = memberOf_ ? Ref<PhysicsBody>(this) : nullptr;
  if (memberOf_ && memberOf_ != world_) {
    removeFromSpace();
    memberOf_->dropMember(this);
  }
  if (world_ && !memberOf_) world_->addMember(this);
  const bool wanted = memberOf_ && enabled_ && node_;
  if (inSpace_ && (rejoin_ || !wanted || shapes_.size() != geometry_.size())) removeFromSpace();
  rejoin_ = false;
  applyMassAndType();
  if (!inSpace_ && wanted) {
    ParentPoseCache cache;
    pushFromNode(cache);
    addToSpace();
  } else if (inSpace_) {
    // A shape added while in the space joins it now.
    for (auto& s : shapes_)
      if (!cpSpaceContainsShape(memberOf_->handle(), s->handle()))
        cpSpaceAddShape(memberOf_->handle(), s->handle());
  }
}

void PhysicsBody::addToSpace() {
  cpSpace* space = memberOf_->handle();
  cpSpaceAddBody(space, body_);
  for (auto& s : shapes_) cpSpaceAddShape(space, s->handle());
  inSpace_ = true;
}

void PhysicsBody::removeFromSpace() {
  if (!inSpace_) return;
  cpSpace* space = memberOf_->handle();
  for (auto& s : shapes_)
    if (cpSpaceContainsShape(space, s->handle())) cpSpaceRemoveShape(space, s->handle());
  cpSpaceRemoveBody(space, body_);
  // A body that comes back starts at rest.
  if (cpBodyGetType(body_) == CP_BODY_TYPE_DYNAMIC) {
    cpBodySetVelocity(body_, cpvzero);
    cpBodySetAngularVelocity(body_, 0);
  }
  inSpace_ = false;
}

void PhysicsBody::applyMassAndType() {
  const cpBodyType wanted = dynamic_ ? CP_BODY_TYPE_DYNAMIC : CP_BODY_TYPE_KINEMATIC;
  if (cpBodyGetType(body_) != wanted) cpBodySetType(body_, wanted);
  if (!dynamic_) return;
  const double mass = getMass();
  cpBodySetMass(body_, mass);
  cpBodySetMoment(body_, rotationEnabled_ ? momentFor(mass) : INFINITY);
}

// --- following the node ---------------------------------------------------------------

const Affine& ParentPoseCache::of(const Node* p) {
  if (p != parent) {
    parent = p;
    toWorld = p ? p->getNodeToWorldTransform() : Affine{};
    // A clockwise turn by r degrees gives b = -sin(r): this is the
    // counter-clockwise angle in radians that the simulation uses.
    angle = simAtan2(toWorld.b, toWorld.a);
  }
  return toWorld;
}

bool PhysicsBody::readNodePose(ParentPoseCache& cache, Vec2& position, float& angle) const {
  // The node's position is where its anchor point sits in the parent's frame.
  const Affine& parentToWorld = cache.of(node_->getParent());
  position = parentToWorld.apply(node_->getPosition());
  if (node_->getRotation() == 0 && node_->getSkewX() == 0 && node_->getSkewY() == 0) {
    angle = cache.angle;
  } else {
    const Affine toWorld = parentToWorld * node_->getNodeToParentTransform();
    angle = simAtan2(toWorld.b, toWorld.a);
  }
  if (finite(position) && std::isfinite(angle)) return true;
  if (!warnedPose_) warnLog("physics: body tag %d has a non-finite position", tag_);
  warnedPose_ = true;
  return false;
}

void PhysicsBody::pushFromNode(ParentPoseCache& cache) {
  Vec2 p;
  float angle = 0;
  if (!readNodePose(cache, p, angle)) return;
  if (p == pushedPosition_ && angle == pushedAngle_ && inSpace_) return;
  cpBodySetPosition(body_, cpv(p.x, p.y));
  cpBodySetAngle(body_, angle);
  pushedPosition_ = p;
  pushedAngle_ = angle;
}

void PhysicsBody::pullToNode(ParentPoseCache& cache) {
  const Vec2 p = getPosition();
  const float angle = static_cast<float>(cpBodyGetAngle(body_));
  const bool moved = std::fabs(p.x - pushedPosition_.x) > kPushEpsilon ||
                     std::fabs(p.y - pushedPosition_.y) > kPushEpsilon;
  const bool turned = rotationEnabled_ && std::fabs(angle - pushedAngle_) > kPushEpsilon;
  if (moved) {
    const Vec2 target = cache.of(node_->getParent()).inverse().apply(p);
    if (finite(target)) node_->setPosition(target);
  }
  if (turned) node_->setRotation(node_->getRotation() - (angle - pushedAngle_) * 180.0f / kPi);
  // This node may be the parent of bodies still to come.
  if (moved || turned) cache.parent = nullptr;
  pushedPosition_ = p;
  pushedAngle_ = angle;
}

}  // namespace eng
