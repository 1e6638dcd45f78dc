// input_dispatcher.h: queued touches and keys, delivered at the start of each
// step (install with Director::get().setEventPump(&InputDispatcher::get())).
//
// Touches: window coordinates with y up; several may be down at once; the
// mouse's left button acts as one touch and SDL finger events as real ones.
// Listeners belong to a node and hear nothing while it is not running in the
// running scene. Touch listeners take touches one at a time in scene-graph
// order (the node drawn on top first): a listener whose began handler returns
// true owns that touch and receives its moves and its end; a swallowing owner
// keeps it from every later listener. "All at once" listeners then receive,
// per batch, every touch of that batch that nobody swallowed.
//
// Keys: pressed and released events with engine key codes; key repeat is
// ignored, and every press is matched by one release. Game controllers press the same codes
// (gamepad.h).
//
// A grab (a modal box) takes every key, touch and pad press alone while it is
// set. On taking over, the listeners hear the release of every held key and
// the cancel of every touch; keys and touches begun during the grab stay
// unheard by them to their end, even once the grab is over, and what was still
// queued behind the event that ended the grab is dropped.
//
// Adding or removing listeners, or removing their nodes, inside a handler is
// safe. A listener never keeps its node alive: the dispatcher holds the node
// only while one of its handlers runs, and drops the listeners of a node that
// is gone.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/director.h"
#include "engine/core/geometry.h"
#include "engine/core/node.h"
#include "engine/input/key_codes.h"

union SDL_Event;

namespace eng {

class GamepadSet;

// The touch sources the dispatcher makes itself (SDL fingers, the mouse's
// -1) stay below this; sources from it up are free for the caller's own
// marks (input that came from another device).
inline constexpr int64_t kOwnSourceLimit = int64_t{1} << 40;

struct Touch {
  int id = 0;             // small, reused once the touch has ended
  Vec2 location;          // window coordinates, y up
  Vec2 previousLocation;  // location before the latest move
  Vec2 startLocation;     // where the touch began
  int64_t source = 0;     // what it was queued with (a finger, the mouse, a marked device)
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

struct TouchListener {
  std::function<bool(const Touch&)> onBegan;  // true: this listener owns the touch
  std::function<void(const Touch&)> onMoved;
  std::function<void(const Touch&)> onEnded;
  std::function<void(const Touch&)> onCancelled;
  bool swallow = false;  // an owned touch reaches no later listener
  // Hears touches before the listeners of its node's descendants (a scroll
  // view that must see drags starting on its buttons).
  bool beforeDescendants = false;
};

struct AllAtOnceListener {
  using Handler = std::function<void(const std::vector<Touch>&)>;
  Handler onBegan, onMoved, onEnded, onCancelled;
};

struct KeyListener {
  std::function<void(KeyCode)> onPressed;
  std::function<void(KeyCode)> onReleased;
  // Set by a listener that moves a focus over buttons (a focus ring): while
  // it is active and this answers true, game controllers press the menu keys
  // (gamepad.h) instead of the fight keys.
  std::function<bool()> navigates;
};

// Receives all input while it holds the dispatcher's grab.
class InputGrab {
 public:
  virtual ~InputGrab() = default;
  virtual void onGrabbedKey(KeyCode key, bool pressed) = 0;
  virtual void onGrabbedTouch(TouchPhase phase, Vec2 location) = 0;
};

// One event as the dispatcher delivers it (what a recorder stores and a
// replay queues again with queueKey or queueTouch).
struct DeliveredInput {
  bool isKey = false;
  KeyCode key = KeyCode::None;  // keys
  bool pressed = false;
  TouchPhase phase = TouchPhase::Began;  // touches
  int64_t source = 0;  // a touch's; a key's only when queueDelivered was given one, else 0
  Vec2 location;       // window coordinates, y up
};

class InputDispatcher : public EventPump {
 public:
  static InputDispatcher& get();
  InputDispatcher();
  ~InputDispatcher() override;

  // A null owner makes a listener that is always active, after all nodes.
  int addTouchListener(Node* owner, TouchListener listener);
  int addAllAtOnceListener(Node* owner, AllAtOnceListener listener);
  int addKeyListener(Node* owner, KeyListener listener);
  void removeListener(int id);
  void removeListenersOf(const Node* owner);

  // Queues raw input; `source` tells touches apart (a finger id, or the mouse).
  void queueTouch(TouchPhase phase, int64_t source, Vec2 windowLocation);
  // A press of a key already down, or a release of one that is up, is dropped.
  void queueKey(KeyCode key, bool pressed);
  // Queues a release of every key that is down (the window lost the focus, so
  // their releases would never come).
  void releaseAllKeys();
  // Queues every touch that is down as cancelled (the app leaves the screen).
  void cancelAllTouches();
  // Queues an SDL input event; false for events that are not input.
  bool queueSdlEvent(const SDL_Event& event);
  // Size of the SDL window in its own units; mouse positions are scaled from
  // it to the director's window size. Defaults to the director's window size.
  void setSdlWindowSize(Size size) { sdlWindow_ = size; }

  // True while an active key listener navigates (see KeyListener).
  bool isNavigating() const;

  // Keys pressed and not yet released, as queued.
  const std::vector<KeyCode>& heldKeys() const { return heldKeys_; }
  // A touch that is down: its source, where it is, and whether a listener
  // swallowed it (its moves and end then reach no "all at once" listener).
  struct HeldTouch {
    int64_t source = 0;
    Touch touch;
    bool swallowed = false;
  };
  // Touches that are down, as delivered, in the order they began.
  std::vector<HeldTouch> heldTouches() const;
  // Puts back a touch that was down, as if its beginning had been delivered
  // to listeners now gone: nobody hears it begin, every listener hears its
  // moves and end (a replay of a fight that started while a finger was down).
  // False when its source or its id is already down.
  bool registerHeldTouch(const HeldTouch& held);
  // Hears every event just before it is delivered; empty to stop.
  void setDeliveryObserver(std::function<void(const DeliveredInput&)> observer) {
    observer_ = std::move(observer);
  }

  // Delivers everything queued so far, in order.
  void deliverQueuedEvents() override;

  // Online play: while a capture is set, the device's own input (SDL events,
  // queueKey, queueTouch, releaseAllKeys, cancelAllTouches) is handed to it
  // instead of being queued, with the same repeats dropped; only
  // queueDelivered queues. Empty to stop.
  void setCapture(std::function<void(const DeliveredInput&)> capture);
  // Queues one event past the capture, as queueKey or queueTouch would; a
  // key keeps its source for the gate.
  void queueDelivered(const DeliveredInput& input);
  // Online play: asked about each key press and touch beginning just as it
  // is delivered (after the events before it have been). One it refuses is
  // dropped with its release, or its moves and end: no listener, grab or
  // observer hears any of it. While a gate is set the observer hears each
  // event as it is delivered. Empty to stop.
  void setDeliveryGate(std::function<bool(const DeliveredInput&)> gate);

  // Ends every other owner's hold on a touch (they receive it as cancelled), so
  // that only `keeperId` goes on receiving it. For drags that take over.
  void takeTouch(int touchId, int keeperId);

  // Hands all input to `grab` until endGrab (see the top of this file). A
  // second grab replaces the first.
  void beginGrab(InputGrab* grab);
  void endGrab();
  bool isGrabbed() const { return grab_ != nullptr; }
  InputGrab* getGrab() const { return grab_; }

  GamepadSet& gamepads() { return *gamepads_; }
  // Forgets every listener, queued event and touch (tests; shutdown).
  void reset();

 private:
  enum class Kind { Touch, AllAtOnce, Key };
  struct Entry {
    int id = 0;
    Kind kind = Kind::Key;
    bool hasOwner = false;  // false: always active
    WeakRef<Node> owner;    // null once the node is gone
    TouchListener touch;
    AllAtOnceListener all;
    KeyListener key;
    std::vector<int> owned;  // touch ids this touch listener owns
    double priority = 0;     // scene-graph order for this delivery; higher first
    bool removed = false;
  };
  struct Queued {
    bool isKey;
    TouchPhase phase;
    int64_t source;
    Vec2 location;
    KeyCode key;
    bool pressed;
    bool pastGrab = false;  // for the listeners even while a grab is set
    bool refused = false;   // the gate dropped it
  };
  struct Active {
    int64_t source;
    Touch touch;
    bool swallowed;
  };

  struct NodeOrder {
    const Node* node;
    double self;  // drawing index
    double last;  // last drawing index in its subtree
  };

  int add(Node* owner, Kind kind, Entry entry);
  void deliverTouchBatch(TouchPhase phase, const std::vector<Queued>& events, size_t from,
                         size_t to);
  bool applyToActive(const Queued& q, Touch& touch, bool& swallowed);
  void offerBegan(const Touch& touch, bool& swallowed);
  void deliverToOwners(TouchPhase phase, const Touch& touch);
  void deliverKey(const Queued& q);
  bool deliverToGrab(const Queued& q);
  void rankTouchListeners();
  void numberNodes(Node* node, double& counter);
  const NodeOrder* findOrder(const Node* node) const;
  bool isActive(const Entry& e) const;
  void prune();
  void queueKeyFrom(KeyCode key, bool pressed, int64_t source);
  bool admit(Queued& q);
  void observe(const Queued& q);
  bool captureKey(KeyCode key, bool pressed);
  bool captureTouch(TouchPhase phase, int64_t source, Vec2 location);
  Vec2 fromSdlPixels(int x, int y) const;

  std::vector<std::unique_ptr<Entry>> entries_;  // stable while handlers run
  std::vector<Entry*> ranked_;                   // touch listeners, highest priority first
  std::vector<Queued> queue_, delivering_;
  std::vector<Active> active_;
  std::vector<Touch> batch_;
  std::vector<KeyCode> heldKeys_;   // pressed and not yet released, as queued
  std::vector<KeyCode> mutedKeys_;  // pressed during a grab: their releases are dropped
  InputGrab* grab_ = nullptr;       // not owned
  bool grabEnded_ = false;          // the grab ended during this delivery
  // Sorted by node address; a vector so that ranking allocates nothing once
  // it has grown to the scene's size.
  std::vector<NodeOrder> order_;
  std::unique_ptr<GamepadSet> gamepads_;
  std::function<void(const DeliveredInput&)> observer_;
  std::function<void(const DeliveredInput&)> capture_;
  std::function<bool(const DeliveredInput&)> gate_;
  std::vector<KeyCode> refusedKeys_;     // pressed, refused by the gate, not yet released
  std::vector<int64_t> refusedTouches_;  // sources of touches the gate refused, not yet ended
  std::vector<KeyCode> capturedKeys_;    // held, as captured
  std::vector<std::pair<int64_t, Vec2>> capturedTouches_;  // down, as captured: source, place
  bool pastCapture_ = false;                               // queueDelivered is queueing
  Size sdlWindow_;                                         // zero: use the director's window size
  int nextId_ = 1;
  int depth_ = 0;  // > 0 while handlers run: removals only mark
};

}  // namespace eng
