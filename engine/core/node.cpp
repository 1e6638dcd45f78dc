/*
 * Builds and edits the node tree, turns each node's placement into matrices, and passes actions
 * and timers on to the managers held by Director. Insertions meet in insertChild, which keeps
 * children_ sorted by z, and removals in detachChild, which runs exit, cleanup and release in that
 * order. The running_ flag ties the tree to the scene: a child added to a running node enters at
 * once, and onEnter and onExit carry the change down the subtree. Drawing relies on the sorted
 * list, which visit walks once.
 */
#include "engine/core/node.h"

#include <algorithm>

#include "engine/core/action.h"
#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/core/sim_math.h"

namespace eng {
namespace {

// Shared by all parents and raised on each insert; it starts at 1, so an arrival_ of 0 means the
// node was never inserted.
uint64_t gNextArrival = 1;

}  // namespace

Node::Node() {
  ++liveCount_;
}

Node::~Node() {
  --liveCount_;
  // Children outlive nothing: detach them so their parent pointer never dangles.
  for (auto& child : children_) child->parent_ = nullptr;
  // The two guards keep a node without actions or timers from touching Director at all.
  if (actionSlot_ >= 0) Director::get().getActionManager().forget(this);
  if (timerCount_ > 0) Director::get().getScheduler().unscheduleAll(this);
}

// --- tree -------------------------------------------------------------------------

void Node::addChild(Node* child) {
  addChild(child, child ? child->localZ_ : 0);
}

void Node::addChild(Node* child, int localZ, int tag) {
  // Set before the insert because a running parent calls the child's onEnter there, which can then
  // read the tag.
  if (child) child->tag_ = tag;
  addChild(child, localZ);
}

void Node::addChild(Node* child, int localZ) {
  // A child that already has a parent is left where it is; moving it takes a removal first.
  if (!child || child == this || child->parent_) return;
  // Holds the child through the call, even if its onEnter takes it out of the tree again.
  Ref<Node> keep(child);
  insertChild(child, localZ);
  child->parent_ = this;
  if (running_) child->onEnter();
}

// With children at z 0, 0 and 5, a newcomer at z 0 lands at index 2, after its equals.
void Node::insertChild(Node* child, int localZ) {
  child->localZ_ = localZ;
  child->arrival_ = gNextArrival++;
  // Children stay sorted by z; a newcomer goes after every child of equal z.
  auto pos = std::upper_bound(children_.begin(), children_.end(), localZ,
                              [](int z, const Ref<Node>& n) { return z < n->localZ_; });
  children_.insert(pos, Ref<Node>(child));
}

void Node::setLocalZOrder(int z) {
  if (z == localZ_) return;
  if (!parent_) {
    localZ_ = z;
    return;
  }
  auto& siblings = parent_->children_;
  auto it = std::find(siblings.begin(), siblings.end(), this);
  // Erasing drops the list's Ref, which may be the last one, so this holds the node until
  // insertChild stores it again. The node neither exits nor enters.
  Ref<Node> keep = *it;
  siblings.erase(it);
  parent_->insertChild(this, z);
}

void Node::detachChild(size_t index, bool doCleanup) {
  Ref<Node> child = children_[index];
  // Exit runs while parent_ is still set, so onExit can still reach the scene. Without cleanup,
  // actions and timers stay attached but paused, and go on when the node enters again.
  if (child->running_) child->onExit();
  if (doCleanup) child->cleanup();
  child->parent_ = nullptr;
  children_.erase(children_.begin() + static_cast<ptrdiff_t>(index));
}

void Node::removeChild(Node* child, bool doCleanup) {
  if (!child) return;
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it != children_.end()) detachChild(static_cast<size_t>(it - children_.begin()), doCleanup);
}

void Node::removeChildByTag(int tag, bool doCleanup) {
  removeChild(getChildByTag(tag), doCleanup);
}

void Node::removeAllChildren(bool doCleanup) {
  while (!children_.empty()) detachChild(children_.size() - 1, doCleanup);
}

void Node::removeFromParent(bool doCleanup) {
  // The parent's Ref may be the last, so this node may be gone when the call returns; nothing
  // after it may use members.
  if (parent_) parent_->removeChild(this, doCleanup);
}

Node* Node::getChildByTag(int tag) const {
  for (const auto& c : children_)
    if (c->tag_ == tag) return c.get();
  return nullptr;
}

Node* Node::getChildByName(std::string_view name) const {
  for (const auto& c : children_)
    if (c->name_ == name) return c.get();
  return nullptr;
}

Scene* Node::getScene() const {
  const Node* n = this;
  while (n->parent_) n = n->parent_;
  // The root of a detached tree is usually not a Scene, and the cast then gives null.
  return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

// --- transform -----------------------------------------------------------------------

uint8_t Node::getDisplayedOpacity() const {
  unsigned value = opacity_;
  // Each division rounds down: 128 under a parent at 128 gives 16384 / 255 = 64.
  for (const Node* p = parent_; p; p = p->parent_) value = value * p->opacity_ / 255;
  return static_cast<uint8_t>(value);
}

Affine Node::getNodeToParentTransform() const {
  // parent <- translate(position) * rotate * skew * scale * translate(-anchor point)
  const float rad = degToRad(rotation_);
  const float cr = simCos(rad), sr = simSin(rad);
  const float tx = simTan(degToRad(skewX_)), ty = simTan(degToRad(skewY_));
  // Clockwise rotation with y up: x' = x cos + y sin, y' = -x sin + y cos.
  const Affine rotate{cr, -sr, sr, cr, 0, 0};
  const Affine skew{1, ty, tx, 1, 0, 0};
  const Affine scale{scaleX_, 0, 0, scaleY_, 0, 0};
  const Vec2 ap{anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
  Affine m = rotate * skew * scale;
  // Chooses the translation so that the anchor point lands on position_. For a 100x50 box, anchor
  // (0.5, 0.5), scale 2 and position (200, 100), ap is (50, 25), so tx = 200 - 100 = 100 and ty =
  // 100 - 50 = 50.
  m.tx = position_.x - (m.a * ap.x + m.c * ap.y);
  m.ty = position_.y - (m.b * ap.x + m.d * ap.y);
  return m;
}

Affine Node::getNodeToWorldTransform() const {
  Affine m = getNodeToParentTransform();
  for (const Node* p = parent_; p; p = p->parent_) m = p->getNodeToParentTransform() * m;
  return m;
}

Vec2 Node::convertToWorldSpace(Vec2 local) const {
  return getNodeToWorldTransform().apply(local);
}

Vec2 Node::convertToNodeSpace(Vec2 world) const {
  // A chain with zero scale cannot be inverted; inverse() then gives the identity and the point
  // comes back unchanged.
  return getNodeToWorldTransform().inverse().apply(world);
}

Rect Node::getBoundingBox() const {
  return getNodeToParentTransform().applyToRect({{0, 0}, contentSize_});
}

// --- actions ---------------------------------------------------------------------------

Action* Node::runAction(Ref<Action> action) {
  if (!action) return nullptr;
  Director& d = Director::get();
  d.getActionManager().add(this, action.get(), d.getFrame());
  return action.get();
}

void Node::stopAllActions() {
  Director::get().getActionManager().removeAll(this);
}
void Node::stopAction(Action* action) {
  Director::get().getActionManager().remove(this, action);
}
void Node::stopActionByTag(int tag) {
  Director::get().getActionManager().removeByTag(this, tag, false);
}
void Node::stopAllActionsByTag(int tag) {
  Director::get().getActionManager().removeByTag(this, tag, true);
}

Action* Node::getActionByTag(int tag) const {
  for (const auto& a : actions_)
    if (a && a->getTag() == tag) return a.get();
  return nullptr;
}

size_t Node::getNumberOfRunningActions() const {
  return static_cast<size_t>(std::count_if(actions_.begin(), actions_.end(),
                                           [](const Ref<Action>& a) { return bool(a); }));
}

std::vector<int> Node::getRunningActionTags() const {
  std::vector<int> tags;
  for (const auto& a : actions_)
    if (a && a->getTag() != kNoTag) tags.push_back(a->getTag());
  return tags;
}

// --- timers ----------------------------------------------------------------------------

void Node::schedule(TimerCallback callback, double interval, std::string key) {
  Director& d = Director::get();
  d.getScheduler().schedule(this, std::move(key), interval, std::move(callback), d.getFrame());
}

void Node::unschedule(std::string_view key) {
  Director::get().getScheduler().unschedule(this, key);
}
void Node::unscheduleAllTimers() {
  Director::get().getScheduler().unscheduleAll(this);
}
bool Node::isScheduled(std::string_view key) const {
  return Director::get().getScheduler().isScheduled(this, key);
}

void Node::pause() {
  // Remembered apart from paused_, so a node paused by hand stays paused after it leaves and
  // enters a scene.
  userPaused_ = true;
  paused_ = true;
}

void Node::resume() {
  userPaused_ = false;
  // Outside the running scene the node stays held until onEnter.
  paused_ = !running_;
}

// --- lifecycle ---------------------------------------------------------------------------

void Node::onEnter() {
  running_ = true;
  paused_ = userPaused_;
  if (body_) body_->onNodeEnter(*this);
  // Copy: a child's onEnter may change this node's children.
  std::vector<Ref<Node>> kids = children_;
  // Skips a child that was removed, or already entered, while its siblings were entering.
  for (auto& c : kids)
    if (c->parent_ == this && !c->running_) c->onEnter();
}

void Node::onExit() {
  std::vector<Ref<Node>> kids = children_;
  for (auto& c : kids)
    if (c->parent_ == this && c->running_) c->onExit();
  // The reverse of onEnter: children leave before this node's body does.
  if (body_) body_->onNodeExit(*this);
  running_ = false;
  paused_ = true;
}

void Node::cleanup() {
  stopAllActions();
  unscheduleAllTimers();
  for (auto& c : children_) c->cleanup();
}

void Node::setPhysicsBody(NodeAttachment* body) {
  // The old body leaves the world before the assignment drops its Ref. On a node that is not
  // running, the new body waits for onEnter.
  if (body_ && running_) body_->onNodeExit(*this);
  body_ = body;
  if (body_ && running_) body_->onNodeEnter(*this);
}

// --- drawing ---------------------------------------------------------------------------

void Node::visit(Renderer& renderer, const DrawState& parent) {
  if (!visible_) return;
  DrawState state;
  state.toWorld = parent.toWorld * getNodeToParentTransform();
  state.opacity = static_cast<uint8_t>(unsigned(parent.opacity) * opacity_ / 255);
  size_t i = 0;
  // The shared index splits the sorted list around the node's own picture: z values -1, 0 and 3
  // draw as -1, this node, 0, 3.
  for (; i < children_.size() && children_[i]->localZ_ < 0; ++i)
    children_[i]->visit(renderer, state);
  draw(renderer, state);
  for (; i < children_.size(); ++i) children_[i]->visit(renderer, state);
}

void Node::draw(Renderer&, const DrawState&) {}

Layer::Layer() {
  // Read once here, so a later change of the visible size does not resize an existing layer.
  setContentSize(Director::get().getVisibleSize());
}

}  // namespace eng
