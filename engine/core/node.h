// node.h: the scene graph. A Node owns its children (through Refs), has a
// local z order (ties keep their order of arrival), a tag and a name, and a
// transform made of position, anchor, content size, scale, rotation and skew.
//
// Coordinates: y grows upward, the origin is bottom-left. A child's position
// is in its parent's own frame, measured from the bottom-left corner of the
// parent's content box. A node's bounding box is the axis-aligned box of its
// transformed content rectangle in its parent's frame.
//
// Lifetime: the tree keeps nodes alive. The action manager and the scheduler
// hold a Ref on a node while they run its code, so a node removed from inside
// its own action or timer is released only after that callback returns.
// Removing a child with cleanup (the default) stops its actions and timers and
// those of its subtree; a node that leaves the running scene pauses them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/ref.h"

namespace eng {

class Action;
class Renderer;
class Scene;
class Node;

inline constexpr int kNoTag = -1;

// Something a node carries into the world it joins, such as a physics body.
// The node calls these as it enters and leaves the running scene.
class NodeAttachment : public RefCounted {
 public:
  virtual void onNodeEnter(Node& node) = 0;
  virtual void onNodeExit(Node& node) = 0;
};

// Everything a node draw call needs from its ancestors.
struct DrawState {
  Affine toWorld;         // node space to window space
  uint8_t opacity = 255;  // displayed opacity (product of the ancestors')
};

class Node : public RefCounted {
 public:
  Node();
  ~Node() override;

  static Ref<Node> create() { return makeRef<Node>(); }
  // Nodes alive in the process, in the scene or not (soak and leak checks).
  static size_t getLiveCount() { return liveCount_; }

  // --- tree ---------------------------------------------------------------
  void addChild(Node* child);
  void addChild(Node* child, int localZ);
  void addChild(Node* child, int localZ, int tag);
  // Removes a direct child; cleanup stops its (and its subtree's) actions and timers.
  void removeChild(Node* child, bool cleanup = true);
  void removeChildByTag(int tag, bool cleanup = true);
  void removeAllChildren(bool cleanup = true);
  void removeFromParent(bool cleanup = true);
  Node* getChildByTag(int tag) const;
  Node* getChildByName(std::string_view name) const;
  // Children in drawing order: by local z, ties in order of arrival.
  const std::vector<Ref<Node>>& getChildren() const { return children_; }
  size_t getChildrenCount() const { return children_.size(); }
  Node* getParent() const { return parent_; }
  // The scene this node is part of, or null.
  Scene* getScene() const;

  int getLocalZOrder() const { return localZ_; }
  void setLocalZOrder(int z);
  int getTag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }
  const std::string& getName() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

  // --- appearance and transform -------------------------------------------
  bool isVisible() const { return visible_; }
  void setVisible(bool v) { visible_ = v; }
  Vec2 getPosition() const { return position_; }
  float getPositionX() const { return position_.x; }
  float getPositionY() const { return position_.y; }
  virtual void setPosition(Vec2 p) { position_ = p; }
  void setPosition(float x, float y) { setPosition(Vec2{x, y}); }
  void setPositionX(float x) { setPosition(Vec2{x, position_.y}); }
  void setPositionY(float y) { setPosition(Vec2{position_.x, y}); }
  Vec2 getAnchorPoint() const { return anchor_; }
  void setAnchorPoint(Vec2 a) { anchor_ = a; }
  Size getContentSize() const { return contentSize_; }
  virtual void setContentSize(Size s) { contentSize_ = s; }
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }
  // The uniform scale; meaningful when both axes agree.
  float getScale() const { return scaleX_; }
  void setScale(float s) { scaleX_ = scaleY_ = s; }
  void setScaleX(float s) { scaleX_ = s; }
  void setScaleY(float s) { scaleY_ = s; }
  // Degrees, clockwise.
  float getRotation() const { return rotation_; }
  virtual void setRotation(float degrees) { rotation_ = degrees; }
  float getSkewX() const { return skewX_; }
  float getSkewY() const { return skewY_; }
  void setSkewX(float deg) { skewX_ = deg; }
  void setSkewY(float deg) { skewY_ = deg; }
  uint8_t getOpacity() const { return opacity_; }
  void setOpacity(uint8_t o) { opacity_ = o; }
  // Own opacity times every ancestor's, 0-255.
  uint8_t getDisplayedOpacity() const;
  Color3B getColor() const { return color_; }
  void setColor(Color3B c) { color_ = c; }
  // Mirrors only this node's own picture, never the positions of children.
  bool isFlippedX() const { return flipX_; }
  bool isFlippedY() const { return flipY_; }
  void setFlippedX(bool f) { flipX_ = f; }
  void setFlippedY(bool f) { flipY_ = f; }

  Affine getNodeToParentTransform() const;
  Affine getNodeToWorldTransform() const;
  Vec2 convertToWorldSpace(Vec2 local) const;
  Vec2 convertToNodeSpace(Vec2 world) const;
  Rect getBoundingBox() const;

  // --- actions ---------------------------------------------------------------
  // Starts the action on this node; its first change happens on the next step.
  Action* runAction(Ref<Action> action);
  void stopAllActions();
  void stopAction(Action* action);
  void stopActionByTag(int tag);
  void stopAllActionsByTag(int tag);
  Action* getActionByTag(int tag) const;
  size_t getNumberOfRunningActions() const;
  // Tags of the running actions that have one, in start order.
  std::vector<int> getRunningActionTags() const;

  // --- timers ----------------------------------------------------------------
  using TimerCallback = std::function<void(float dt)>;
  // Calls `callback` every `interval` seconds, the first call one interval from
  // now. Scheduling an existing key again replaces its interval and callback.
  void schedule(TimerCallback callback, double interval, std::string key);
  void unschedule(std::string_view key);
  void unscheduleAllTimers();
  bool isScheduled(std::string_view key) const;
  // Pauses this node's actions and timers (not its children's).
  void pause();
  void resume();
  bool isPaused() const { return paused_; }

  // --- lifecycle ---------------------------------------------------------------
  bool isRunning() const { return running_; }
  // Called when the node joins / leaves the running scene (recursive).
  virtual void onEnter();
  virtual void onExit();
  // Stops actions and timers of this node and its subtree.
  void cleanup();

  // --- attachments ---------------------------------------------------------------
  void setPhysicsBody(NodeAttachment* body);
  NodeAttachment* getPhysicsBody() const { return body_.get(); }

  // --- drawing ---------------------------------------------------------------
  // Draws this node and its visible subtree, children below z 0 first.
  void visit(Renderer& renderer, const DrawState& parent);
  // Draws this node's own content; plain nodes draw nothing.
  virtual void draw(Renderer& renderer, const DrawState& state);

 private:
  friend class ActionManager;
  friend class Scheduler;

  void insertChild(Node* child, int localZ);
  void detachChild(size_t index, bool cleanup);

  std::vector<Ref<Node>> children_;  // always sorted by (localZ_, arrival_)
  Node* parent_ = nullptr;           // not owning; cleared when detached
  uint64_t arrival_ = 0;             // order of arrival, renewed on each insert
  int localZ_ = 0;
  int tag_ = kNoTag;
  std::string name_;

  Vec2 position_;
  Vec2 anchor_;
  Size contentSize_;
  float scaleX_ = 1, scaleY_ = 1;
  float rotation_ = 0;
  float skewX_ = 0, skewY_ = 0;
  Color3B color_;
  uint8_t opacity_ = 255;
  bool visible_ = true;
  bool flipX_ = false, flipY_ = false;

  bool running_ = false;  // part of the running scene
  bool paused_ = true;  // actions and timers held; false only while running and not paused by hand
  bool userPaused_ = false;

  // Actions of this node, in start order; null slots are compacted by the manager.
  std::vector<Ref<Action>> actions_;
  int32_t actionSlot_ = -1;  // index in the action manager's target list, or -1
  uint32_t timerCount_ = 0;  // live timers in the scheduler for this node

  Ref<NodeAttachment> body_;

  static inline size_t liveCount_ = 0;  // main thread only
};

// A layer is a node whose anchor is its bottom-left corner and whose content
// size defaults to the visible size.
class Layer : public Node {
 public:
  Layer();
  static Ref<Layer> create() { return makeRef<Layer>(); }
};

}  // namespace eng
