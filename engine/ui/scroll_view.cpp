// scroll_view.cpp: offsets, dragging, gliding and springing back.
#include "engine/ui/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "engine/core/director.h"
#include "engine/core/sim_math.h"
#include "engine/ui/ui_util.h"

namespace eng {

namespace {

constexpr float kGlideDecayPerSecond = 0.05f;  // velocity left after one second
// At 60 steps a second this closes a fifth of the remaining distance per step.
constexpr float kSpringRate = 12;              // per second, toward the edge
constexpr float kStopSpeed = 5;                // units per second
constexpr float kSnapDistance = 0.5f;
constexpr char kSettleKey[] = "scroll-view-settle";

}  // namespace

ScrollView::ScrollView() : container_(Node::create()) {
  // Anchored at its lower left corner, so the container's position is the scroll offset itself.
  container_->setAnchorPoint({0, 0});
  addChild(container_.get());
}

Ref<ScrollView> ScrollView::create(Size viewSize) {
  auto view = makeRef<ScrollView>();
  view->setViewSize(viewSize);
  view->setInnerContainerSize(viewSize);
  return view;
}

void ScrollView::setViewSize(Size size) {
  setContentSize(size);
  // The allowed range depends on the view size, so the current offset is clamped again; this also
  // stops any glide.
  setContentOffset(getContentOffset());
}

// Keeps the horizontal offset but returns to the top vertically. A view 300 tall with an inner
// height of 1000 gets the offset -700; an inner height of 200 would give 100, which is cut to 0.
void ScrollView::setInnerContainerSize(Size size) {
  container_->setContentSize(size);
  const float top = getContentSize().height - size.height;  // the inner top at the view top
  container_->setPosition(clampOffset({container_->getPositionX(), std::min(0.0f, top)}));
}

void ScrollView::addContent(Node* child, int localZ) {
  container_->addChild(child, localZ);
}

// An inner area smaller than the view gives 0, so that axis cannot scroll. It also keeps the lower
// bound from exceeding the upper one, which std::clamp requires.
Vec2 ScrollView::getMinOffset() const {
  const Size view = getContentSize(), inner = container_->getContentSize();
  return {std::min(0.0f, view.width - inner.width), std::min(0.0f, view.height - inner.height)};
}

Vec2 ScrollView::clampOffset(Vec2 o) const {
  const Vec2 min = getMinOffset();
  return {std::clamp(o.x, min.x, 0.0f), std::clamp(o.y, min.y, 0.0f)};
}

void ScrollView::setContentOffset(Vec2 offset) {
  container_->setPosition(clampOffset(offset));
  velocity_ = {};
  moving_ = false;
}

Vec2 ScrollView::axisFiltered(Vec2 v) const {
  if (direction_ == Direction::Horizontal) v.y = 0;
  if (direction_ == Direction::Vertical) v.x = 0;
  return v;
}

void ScrollView::onEnter() {
  Layer::onEnter();
  TouchListener l;
  l.onBegan = [this](const Touch& t) { return touchBegan(t); };
  l.onMoved = [this](const Touch& t) { touchMoved(t); };
  l.onEnded = [this](const Touch& t) { touchEnded(t); };
  // A cancelled touch ends the drag like a released one, so content pulled past an edge still
  // springs back.
  l.onCancelled = [this](const Touch& t) { touchEnded(t); };
  l.beforeDescendants = true;  // sees drags that start on the content's buttons
  listenerId_ = InputDispatcher::get().addTouchListener(this, std::move(l));
  schedule([this](float dt) { settle(dt); }, Director::get().getAnimationInterval(), kSettleKey);
}

void ScrollView::onExit() {
  InputDispatcher::get().removeListener(listenerId_);
  listenerId_ = 0;
  unschedule(kSettleKey);
  touchId_ = -1;
  dragging_ = false;
  // settle() no longer runs once unscheduled, so content caught past an edge is put back inside at
  // once and the glide is dropped.
  setContentOffset(getContentOffset());
  Layer::onExit();
}

bool ScrollView::touchBegan(const Touch& touch) {
  if (touchId_ >= 0 || !touchEnabled_ || !isShownOnScreen(*this) ||
      !hitsContent(*this, touch.location))
    return false;
  touchId_ = touch.id;
  velocity_ = {};
  moving_ = false;  // a finger stops a glide
  return true;
}

void ScrollView::touchMoved(const Touch& touch) {
  if (touch.id != touchId_) return;
  if (!dragging_) {
    // Measured from where the touch began, so a slow drag adds up over many small moves. Exactly
    // 10 units is not yet a drag, and movement along a locked axis does not count.
    const Vec2 moved = axisFiltered(touch.location - touch.startLocation);
    if (std::fabs(moved.x) <= kDragThreshold && std::fabs(moved.y) <= kDragThreshold) return;
    dragging_ = true;
    InputDispatcher::get().takeTouch(touch.id, listenerId_);
    // velocity_ is still zero here, so a release right after this move does not glide.
    dragBy(moved);  // the distance travelled before the drag was recognised
    return;
  }
  const Vec2 delta = axisFiltered(touch.location - touch.previousLocation);
  dragBy(delta);
  const float dt = static_cast<float>(Director::get().getAnimationInterval());
  // Takes the move to span one animation interval: 5 units at 1/60 second make 300 units per
  // second.
  velocity_ = {delta.x / dt, delta.y / dt};
}

// Only the part of a move beyond the edge is halved; once the content is outside, the whole move
// is. With the edge at 0, moving 10 from -4 gives 6, halved to 3. The next 10 gives 3 + 5 = 8;
// halving the full excess of 13 again would give 6.5 and drag the content back.
void ScrollView::dragBy(Vec2 delta) {
  const Vec2 now = container_->getPosition();
  Vec2 next{now.x + delta.x, now.y + delta.y};
  if (bounce_) {
    // Past an edge the content follows at half speed.
    const Vec2 inside = clampOffset(next);
    next = {inside.x + (next.x - inside.x) * 0.5f, inside.y + (next.y - inside.y) * 0.5f};
    const Vec2 wasInside = clampOffset(now);
    if (now.x != wasInside.x) next.x = now.x + delta.x * 0.5f;
    if (now.y != wasInside.y) next.y = now.y + delta.y * 0.5f;
  } else {
    next = clampOffset(next);
  }
  container_->setPosition(next);
}

void ScrollView::touchEnded(const Touch& touch) {
  if (touch.id != touchId_) return;
  touchId_ = -1;
  // A touch that never became a drag leaves the content where it is. Otherwise moving_ hands the
  // rest to settle().
  if (!dragging_) return;
  dragging_ = false;
  moving_ = true;
}

// One step after release: glide with the last velocity, then spring back
// inside the edges.
void ScrollView::settle(float dt) {
  if (!moving_ || dragging_) return;
  Vec2 pos = container_->getPosition();
  pos = {pos.x + velocity_.x * dt, pos.y + velocity_.y * dt};
  // Raising to the power of dt makes the slowdown independent of the step length: two half steps
  // slow it as much as one full step. At 1/60 second about 95% of the speed is left.
  const float decay = simPow(kGlideDecayPerSecond, dt);
  velocity_ = {velocity_.x * decay, velocity_.y * decay};
  const Vec2 inside = clampOffset(pos);
  if (!bounce_) {
    // Only the axis that met its edge stops; the other glides on.
    if (inside.x != pos.x) velocity_.x = 0;
    if (inside.y != pos.y) velocity_.y = 0;
    pos = inside;
  } else if (inside.x != pos.x || inside.y != pos.y) {
    velocity_ = {};  // past an edge: no more glide, spring back
    // Capped at 1 so that a step longer than 1/12 second lands on the edge instead of beyond it.
    // At 1/60 second the factor is 0.2, and content 50 units out moves to 40.
    const float k = std::min(1.0f, kSpringRate * dt);
    pos = {pos.x + (inside.x - pos.x) * k, pos.y + (inside.y - pos.y) * k};
    // Each step covers only a fraction of the distance, so without the snap the content would
    // creep toward the edge and the exact comparison below would hold it in motion far longer.
    if (std::fabs(pos.x - inside.x) < kSnapDistance && std::fabs(pos.y - inside.y) < kSnapDistance)
      pos = inside;
  }
  container_->setPosition(pos);
  const bool still = simHypot(velocity_.x, velocity_.y) < kStopSpeed;
  // Rest needs both a low speed and a place inside the edges, as the speed is already zero during
  // the spring back.
  if (still && clampOffset(pos).x == pos.x && clampOffset(pos).y == pos.y) {
    velocity_ = {};
    moving_ = false;
  }
}

}  // namespace eng
