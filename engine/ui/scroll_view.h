// scroll_view.h: a view of a larger inner area (the container) that the
// player drags along one or both axes.
//
// The view is a layer of the view size; its content goes into the container,
// whose position is the scroll offset: from (view - inner) up to (0, 0) on
// each axis (a taller inner area starts with its top at the top). A touch
// that begins inside the view may still go to the buttons and menus of the
// content; once it has moved more than kDragThreshold along a scrolling axis
// the view takes it over (they receive it as cancelled) and drags the
// content. With bounce the content follows the finger past an edge at half
// speed and springs back after release; without, it stops at the edges. A
// released drag glides on and slows down. The view does not clip drawing.
#pragma once

#include "engine/core/node.h"
#include "engine/input/input_dispatcher.h"

namespace eng {

class ScrollView : public Layer {
 public:
  enum class Direction { Horizontal, Vertical, Both };
  static constexpr float kDragThreshold = 10;

  static Ref<ScrollView> create(Size viewSize);
  ScrollView();

  void setDirection(Direction direction) { direction_ = direction; }
  Direction getDirection() const { return direction_; }
  void setBounceEnabled(bool bounce) { bounce_ = bounce; }
  bool isBounceEnabled() const { return bounce_; }
  void setTouchEnabled(bool enabled) { touchEnabled_ = enabled; }
  bool isTouchEnabled() const { return touchEnabled_; }

  void setViewSize(Size size);
  Size getViewSize() const { return getContentSize(); }
  Node* getInnerContainer() const { return container_.get(); }
  void setInnerContainerSize(Size size);
  Size getInnerContainerSize() const { return container_->getContentSize(); }
  // Adds a node to the container (the scrolled content).
  void addContent(Node* child, int localZ = 0);

  Vec2 getContentOffset() const { return container_->getPosition(); }
  // Moves the content at once, kept within the edges; stops any glide.
  void setContentOffset(Vec2 offset);
  Vec2 getMinOffset() const;
  bool isDragging() const { return dragging_; }
  // True while gliding or springing back after a drag.
  bool isMoving() const { return moving_; }

  void onEnter() override;
  void onExit() override;

 private:
  Vec2 axisFiltered(Vec2 v) const;
  Vec2 clampOffset(Vec2 offset) const;
  bool touchBegan(const Touch& touch);
  void touchMoved(const Touch& touch);
  void touchEnded(const Touch& touch);
  void dragBy(Vec2 delta);
  void settle(float dt);

  Ref<Node> container_;
  Direction direction_ = Direction::Horizontal;
  Vec2 velocity_;  // units per second, from the latest moves
  int touchId_ = -1;
  int listenerId_ = 0;
  bool bounce_ = true;
  bool touchEnabled_ = true;
  bool dragging_ = false;
  bool moving_ = false;
};

}  // namespace eng
