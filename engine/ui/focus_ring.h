// focus_ring.h: a keyboard and game-controller focus over a screen's buttons.
//
// The screen names its buttons for its current state through a provider
// (called at each key and each frame, so the ring follows panels that open
// and layers that slide in); the first is the one focused at first. The
// arrow keys (a pad's d-pad and stick) move the focus to the nearest button
// that way on screen, Enter (a pad's A) presses the focused button through
// the handler a touch would reach (a menu item's callback, a touch button's
// began and ended events), and PadBack (a pad's B) calls the screen's back
// handler. Buttons that are hidden, disabled or in a disabled menu are left
// out.
//
// The focus shows as a frame around the focused button once the arrows,
// Enter or a pad has been used, and hides again when a touch or the mouse
// presses (the choice is shared by every ring: it carries over from screen
// to screen). While the ring is active (running, with at least one button)
// it makes the pads press the menu keys (InputDispatcher::isNavigating).
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/ref.h"
#include "engine/input/key_codes.h"

namespace eng {

class FocusRing : public Node {
 public:
  // Fills `buttons` (cleared before the call) with the buttons to focus.
  using Provider = std::function<void(std::vector<Node*>& buttons)>;

  static Ref<FocusRing> create(Provider provider);
  explicit FocusRing(Provider provider);

  void setBackHandler(std::function<void()> back) { back_ = std::move(back); }
  // Called when the focus moves to a button (a strip that scrolls it into view).
  void setFocusHandler(std::function<void(Node*)> focused) { onFocus_ = std::move(focused); }

  // The button the focus is on, or null when the screen has none.
  Node* getFocused();
  bool isActive();
  // Whether the frame shows (shared by every ring).
  static bool isShown();
  static void setShown(bool shown);

  // What the keys do, for callers other than the key listener.
  void move(Vec2 direction);
  void press();
  void back();

  void onEnter() override;
  void onExit() override;
  void draw(Renderer& renderer, const DrawState& state) override;

 private:
  void refresh();
  bool onKey(KeyCode key);
  void focus(Node* button);
  void remember(Node* button);

  Provider provider_;
  std::function<void()> back_;
  std::function<void(Node*)> onFocus_;
  std::vector<Node*> buttons_;  // this frame's, reused
  WeakRef<Node> focused_;
  std::array<WeakRef<Node>, 4> earlier_;  // focused before, latest first
  int keyListener_ = 0, touchListener_ = 0;
};

}  // namespace eng
