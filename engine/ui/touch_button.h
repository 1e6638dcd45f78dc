// touch_button.h: a button widget that reports every touch event to its
// listener with the event's type, and is highlighted (shows its pressed
// picture) while a finger holds it down.
//
// The types are numbered as the game's handlers expect: began 0, moved 1,
// ended 2, cancelled 3. A touch that began on the button stays its own: its
// moves are reported wherever they go (the highlight follows whether the
// finger is over the button), and its end is reported as ended when it ends
// over the button, else as cancelled. A disabled, hidden or touch-disabled
// button takes no touches. Without a pressed picture a highlighted button
// shows its normal one; without a disabled picture, so does a disabled one.
#pragma once

#include <functional>
#include <string_view>

#include "engine/core/node.h"
#include "engine/input/input_dispatcher.h"

namespace eng {

enum class TouchEventType : int { Began = 0, Moved = 1, Ended = 2, Cancelled = 3 };

class TouchButton : public Node {
 public:
  // `sender` is the button, or null when game code calls a listener itself.
  using Listener = std::function<void(Node* sender, TouchEventType type)>;

  static Ref<TouchButton> create(std::string_view normal, std::string_view pressed = {},
                                 std::string_view disabled = {});
  TouchButton();

  void addTouchEventListener(Listener listener) { listener_ = std::move(listener); }
  // Takes only the touches `accepts` answers true for; the others pass it
  // by as if it were not there. Empty: every touch.
  void setTouchFilter(std::function<bool(const Touch&)> accepts) { accepts_ = std::move(accepts); }
  // Reports `type` to the listener as a touch would (held-button repeats).
  void sendTouchEvent(TouchEventType type);

  void setEnabled(bool enabled);
  bool isEnabled() const { return enabled_; }
  void setTouchEnabled(bool enabled) { touchEnabled_ = enabled; }
  bool isTouchEnabled() const { return touchEnabled_; }
  void setHighlighted(bool highlighted);
  bool isHighlighted() const { return highlighted_; }

  void onEnter() override;
  void onExit() override;

 private:
  void setPictures(Ref<Node> normal, Ref<Node> pressed, Ref<Node> disabled);
  void showPicture();
  bool touchBegan(const Touch& touch);
  void touchMoved(const Touch& touch);
  void touchEnded(const Touch& touch, bool cancelled);

  Listener listener_;
  std::function<bool(const Touch&)> accepts_;
  Ref<Node> normal_, pressed_, disabled_;
  int touchId_ = -1;
  int listenerId_ = 0;
  bool enabled_ = true;
  bool touchEnabled_ = true;
  bool highlighted_ = false;
};

}  // namespace eng
