// focus_ring.cpp: moving, pressing and drawing the focus.
#include "engine/ui/focus_ring.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/director.h"
#include "engine/core/renderer.h"
#include "engine/input/input_dispatcher.h"
#include "engine/ui/menu.h"
#include "engine/ui/touch_button.h"
#include "engine/ui/ui_util.h"

namespace eng {

namespace {

bool shown = false;

constexpr Color4B kFrameOuter{255, 255, 255, 255};
constexpr Color4B kFrameInner{255, 190, 30, 255};
constexpr Color4B kFrameShadow{20, 10, 0, 210};

// A button can take the focus while it could take a touch.
bool usable(const Node& button) {
  if (!isShownOnScreen(button)) return false;
  if (const auto* item = dynamic_cast<const MenuItem*>(&button)) {
    const auto* menu = dynamic_cast<const Menu*>(item->getParent());
    return item->isEnabled() && (!menu || menu->isEnabled());
  }
  if (const auto* b = dynamic_cast<const TouchButton*>(&button))
    return b->isEnabled() && b->isTouchEnabled();
  return true;
}

Rect windowBox(const Node& button) {
  return button.getNodeToWorldTransform().applyToRect({{0, 0}, button.getContentSize()});
}

Vec2 centreOf(const Node& button) {
  const Rect r = windowBox(button);
  return {r.midX(), r.midY()};
}

}  // namespace

Ref<FocusRing> FocusRing::create(Provider provider) {
  return makeRef<FocusRing>(std::move(provider));
}

FocusRing::FocusRing(Provider provider) : provider_(std::move(provider)) {}

bool FocusRing::isShown() {
  return shown;
}

void FocusRing::setShown(bool on) {
  shown = on;
}

void FocusRing::refresh() {
  buttons_.clear();
  if (provider_ && isRunning()) provider_(buttons_);
  std::erase_if(buttons_, [](const Node* b) { return !b || !usable(*b); });
}

// The focused button while the screen still names it; else the latest one
// focused before that it names again (a layer the player came back to);
// else the first.
Node* FocusRing::getFocused() {
  refresh();
  auto named = [this](const WeakRef<Node>& b) {
    return b.get() && std::find(buttons_.begin(), buttons_.end(), b.get()) != buttons_.end();
  };
  if (named(focused_)) return focused_.get();
  Node* next = buttons_.empty() ? nullptr : buttons_.front();
  for (auto it = earlier_.rbegin(); it != earlier_.rend(); ++it)
    if (named(*it)) next = it->get();  // the latest one named wins
  remember(next);
  return next;
}

void FocusRing::remember(Node* button) {
  if (focused_.get() && focused_.get() != button) {
    std::move_backward(earlier_.begin(), earlier_.end() - 1, earlier_.end());
    earlier_[0] = focused_.get();
  }
  focused_ = button;
}

bool FocusRing::isActive() {
  return isShownOnScreen(*this) && getFocused() != nullptr;
}

void FocusRing::focus(Node* button) {
  remember(button);
  if (onFocus_ && button) onFocus_(button);
}

// The nearest button whose centre lies that way, counting a step aside
// twice as far as one straight on; none that way leaves the focus still.
void FocusRing::move(Vec2 direction) {
  Node* from = getFocused();
  if (!from) return;
  const Vec2 c = centreOf(*from);
  Node* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  for (Node* b : buttons_) {
    if (b == from) continue;
    const Vec2 p = centreOf(*b);
    const float along = (p.x - c.x) * direction.x + (p.y - c.y) * direction.y;
    const float aside = std::fabs((p.x - c.x) * direction.y - (p.y - c.y) * direction.x);
    if (along <= 1) continue;
    const float score = along + 2 * aside;
    if (score < bestScore) {
      bestScore = score;
      best = b;
    }
  }
  if (best) focus(best);
}

void FocusRing::press() {
  Node* button = getFocused();
  if (!button) return;
  const Ref<Node> keep(button);  // its handler may remove it
  const Ref<Node> self(this);
  if (auto* item = dynamic_cast<MenuItem*>(button)) {
    item->activate();
  } else if (auto* b = dynamic_cast<TouchButton*>(button)) {
    b->sendTouchEvent(TouchEventType::Began);
    b->sendTouchEvent(TouchEventType::Ended);
  }
}

void FocusRing::back() {
  if (back_ && getFocused()) back_();
}

// What a key does depends on the ring alone, never on whether the frame
// was showing, so a recorded fight replays its presses on the same buttons.
bool FocusRing::onKey(KeyCode key) {
  if (!isActive()) return false;
  const bool wasShown = shown;
  shown = true;
  switch (key) {
    case KeyCode::LeftArrow:
      move({-1, 0});
      return true;
    case KeyCode::RightArrow:
      move({1, 0});
      return true;
    case KeyCode::UpArrow:
      move({0, 1});
      return true;
    case KeyCode::DownArrow:
      move({0, -1});
      return true;
    case KeyCode::Enter:
      press();
      return true;
    case KeyCode::PadBack:
      back();
      return true;
    default:
      shown = wasShown;
      return false;
  }
}

void FocusRing::onEnter() {
  Node::onEnter();
  auto& input = InputDispatcher::get();
  KeyListener keys;
  keys.onPressed = [this](KeyCode key) { onKey(key); };
  keys.navigates = [this] { return isActive(); };
  keyListener_ = input.addKeyListener(this, std::move(keys));
  TouchListener touches;
  touches.onBegan = [](const Touch&) {
    shown = false;  // a finger or the mouse is playing: no frame
    return false;
  };
  touchListener_ = input.addTouchListener(this, std::move(touches));
}

void FocusRing::onExit() {
  auto& input = InputDispatcher::get();
  input.removeListener(keyListener_);
  input.removeListener(touchListener_);
  keyListener_ = touchListener_ = 0;
  Node::onExit();
}

// A white and gold frame a little larger than the button, with a dark edge
// outside so it reads on light and dark pictures alike.
void FocusRing::draw(Renderer& renderer, const DrawState&) {
  if (!shown) return;
  Node* button = getFocused();
  if (!button) return;
  const Rect box = windowBox(*button);
  const float t = std::max(4.0f, 0.008f * Director::get().getWindowSize().height);
  auto grown = [&box](float by) {
    return Rect{{box.minX() - by, box.minY() - by},
                {box.size.width + 2 * by, box.size.height + 2 * by}};
  };
  auto frame = [&renderer](const Rect& r, float w, Color4B colour) {
    renderer.fillRect({r.origin, {r.size.width, w}}, colour);
    renderer.fillRect({{r.minX(), r.maxY() - w}, {r.size.width, w}}, colour);
    renderer.fillRect({{r.minX(), r.minY() + w}, {w, r.size.height - 2 * w}}, colour);
    renderer.fillRect({{r.maxX() - w, r.minY() + w}, {w, r.size.height - 2 * w}}, colour);
  };
  frame(grown(2.2f * t), 1.4f * t, kFrameShadow);
  frame(grown(2 * t), t, kFrameOuter);
  frame(grown(1.2f * t), 0.6f * t, kFrameInner);
}

}  // namespace eng
