// touch_button.cpp: pictures, highlight and the touch events of a button.
#include "engine/ui/touch_button.h"

#include "engine/ui/ui_util.h"

namespace eng {

TouchButton::TouchButton() {
  setAnchorPoint({0.5f, 0.5f});
}

Ref<TouchButton> TouchButton::create(std::string_view normal, std::string_view pressed,
                                     std::string_view disabled) {
  auto button = makeRef<TouchButton>();
  button->setPictures(makeWidgetPicture(normal), makeWidgetPicture(pressed),
                      makeWidgetPicture(disabled));
  return button;
}

void TouchButton::setPictures(Ref<Node> normal, Ref<Node> pressed, Ref<Node> disabled) {
  normal_ = std::move(normal);
  pressed_ = std::move(pressed);
  disabled_ = std::move(disabled);
  for (Node* n : {normal_.get(), pressed_.get(), disabled_.get()})
    if (n) addChild(n);
  // The button takes the normal picture's size; without that picture its size is left as it was.
  if (normal_) setContentSize(normal_->getBoundingBox().size);
  showPicture();
}

// Being disabled outranks the highlight, and a missing picture falls back to the normal one.
// Hiding all but the chosen picture keeps them from being drawn over each other.
void TouchButton::showPicture() {
  Node* shown = normal_.get();
  if (!enabled_ && disabled_)
    shown = disabled_.get();
  else if (enabled_ && highlighted_ && pressed_)
    shown = pressed_.get();
  for (Node* n : {normal_.get(), pressed_.get(), disabled_.get()})
    if (n) n->setVisible(n == shown);
}

void TouchButton::setEnabled(bool enabled) {
  enabled_ = enabled;
  // The highlight is dropped for good, so enabling the button again shows the normal picture.
  if (!enabled) highlighted_ = false;
  showPicture();
}

void TouchButton::setHighlighted(bool highlighted) {
  highlighted_ = highlighted;
  showPicture();
}

void TouchButton::sendTouchEvent(TouchEventType type) {
  if (!listener_) return;
  Ref<TouchButton> self(this);  // the listener may remove the button
  // Called through a copy, because the listener may call addTouchEventListener() and so replace
  // the function that is still running.
  Listener listener = listener_;
  listener(this, type);
}

void TouchButton::onEnter() {
  Node::onEnter();
  TouchListener l;
  l.onBegan = [this](const Touch& t) { return touchBegan(t); };
  l.onMoved = [this](const Touch& t) { touchMoved(t); };
  l.onEnded = [this](const Touch& t) { touchEnded(t, false); };
  l.onCancelled = [this](const Touch& t) { touchEnded(t, true); };
  l.swallow = true;
  listenerId_ = InputDispatcher::get().addTouchListener(this, std::move(l));
}

// Forgets the followed touch without sending an event itself. Clearing touchId_ lets the button
// take a new touch after it enters a scene again.
void TouchButton::onExit() {
  InputDispatcher::get().removeListener(listenerId_);
  listenerId_ = 0;
  touchId_ = -1;
  setHighlighted(false);
  Node::onExit();
}

bool TouchButton::touchBegan(const Touch& touch) {
  // One touch at a time. The filter is asked last, so it sees only touches that the button could
  // otherwise take.
  if (touchId_ >= 0 || !enabled_ || !touchEnabled_ || !isShownOnScreen(*this) ||
      !touchBoxOf(*this).contains(touch.location) || (accepts_ && !accepts_(touch)))
    return false;
  // Set before the event goes out: if the listener removes the button, onExit() resets the id, and
  // setting it afterwards would leave the button waiting for a touch that is over.
  touchId_ = touch.id;
  setHighlighted(true);
  sendTouchEvent(TouchEventType::Began);
  return true;
}

void TouchButton::touchMoved(const Touch& touch) {
  if (touch.id != touchId_) return;
  setHighlighted(touchBoxOf(*this).contains(touch.location));
  sendTouchEvent(TouchEventType::Moved);
}

// The position is tested first, then the button is put back to rest, and only then is the listener
// told. It thus finds the button no longer highlighted, and whatever it changes is not overwritten
// here. The event stays last because the listener may remove the button.
void TouchButton::touchEnded(const Touch& touch, bool cancelled) {
  if (touch.id != touchId_) return;
  touchId_ = -1;
  const bool over = !cancelled && touchBoxOf(*this).contains(touch.location);
  setHighlighted(false);
  sendTouchEvent(over ? TouchEventType::Ended : TouchEventType::Cancelled);
}

}  // namespace eng
