// input_dispatcher.cpp: the input queue, touch ownership and scene-graph order.
#include "engine/input/input_dispatcher.h"

#include <SDL2/SDL_events.h>

#include <algorithm>

#include "engine/core/scene.h"
#include "engine/input/gamepad.h"

namespace eng {

namespace {

constexpr int64_t kMouseSource = -1;  // finger sources are SDL finger ids, never negative here

// The mask comes after the mix, so the device bits pass through it too. Device 1 with finger 3
// gives 1048576 ^ 3 = 1048579 before the mask.
int64_t fingerSource(SDL_TouchID device, SDL_FingerID finger) {
  // Fingers of different devices must not meet: mix the device into the id.
  return static_cast<int64_t>((static_cast<uint64_t>(device) << 20) ^
                              static_cast<uint64_t>(finger)) &
         (kOwnSourceLimit - 1);
}

}  // namespace

InputDispatcher& InputDispatcher::get() {
  static InputDispatcher instance;
  return instance;
}

InputDispatcher::InputDispatcher() : gamepads_(std::make_unique<GamepadSet>()) {}
InputDispatcher::~InputDispatcher() = default;

// --- listeners ------------------------------------------------------------------------

int InputDispatcher::add(Node* owner, Kind kind, Entry entry) {
  prune();  // forgets the listeners of nodes that are gone before growing
  entry.id = nextId_++;
  entry.kind = kind;
  // Kept apart from the reference: once the node dies owner yields null, and without this flag its
  // listener would pass for one that never had an owner.
  entry.hasOwner = owner != nullptr;
  entry.owner = owner;
  // Each entry has its own allocation, so an Entry pointer held by a delivery loop survives when a
  // handler adds listeners and the vector moves.
  entries_.push_back(std::make_unique<Entry>(std::move(entry)));
  return entries_.back()->id;
}

int InputDispatcher::addTouchListener(Node* owner, TouchListener listener) {
  Entry e;
  e.touch = std::move(listener);
  return add(owner, Kind::Touch, std::move(e));
}

int InputDispatcher::addAllAtOnceListener(Node* owner, AllAtOnceListener listener) {
  Entry e;
  e.all = std::move(listener);
  return add(owner, Kind::AllAtOnce, std::move(e));
}

int InputDispatcher::addKeyListener(Node* owner, KeyListener listener) {
  Entry e;
  e.key = std::move(listener);
  return add(owner, Kind::Key, std::move(e));
}

// The mark silences the listener at once, even for the event being delivered; the entry itself
// goes in prune, now or when the delivery ends.
void InputDispatcher::removeListener(int id) {
  for (auto& e : entries_)
    if (e->id == id) e->removed = true;
  prune();
}

void InputDispatcher::removeListenersOf(const Node* owner) {
  for (auto& e : entries_)
    if (e->hasOwner && e->owner.get() == owner) e->removed = true;
  prune();
}

void InputDispatcher::prune() {
  // Delivery loops hold indices into entries_ and raw pointers in ranked_, so nothing may be
  // erased while one runs. Those loops call prune again once depth_ is back down.
  if (depth_ > 0) return;
  std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) {
    return e->removed || (e->hasOwner && e->owner.expired());
  });
}

// A key listener needs just a running owner. Touch listeners must also be in order_, the numbering
// made by the last rankTouchListeners, so a node that a handler adds during a delivery gets no
// touches until a later ranking.
bool InputDispatcher::isActive(const Entry& e) const {
  if (e.removed) return false;
  if (!e.hasOwner) return true;
  const Node* owner = e.owner.get();
  return owner && owner->isRunning() && (e.kind == Kind::Key || findOrder(owner) != nullptr);
}

bool InputDispatcher::isNavigating() const {
  for (const auto& e : entries_)
    if (e->kind == Kind::Key && e->key.navigates && isActive(*e) && e->key.navigates()) return true;
  return false;
}

// Queued events and held keys are dropped without any release reaching the listeners. nextId_ runs
// on, so an id kept from before the reset cannot match a later listener.
void InputDispatcher::reset() {
  depth_ = 0;
  entries_.clear();
  ranked_.clear();
  queue_.clear();
  active_.clear();
  order_.clear();
  heldKeys_.clear();
  mutedKeys_.clear();
  capture_ = nullptr;
  gate_ = nullptr;
  refusedKeys_.clear();
  refusedTouches_.clear();
  capturedKeys_.clear();
  capturedTouches_.clear();
  grab_ = nullptr;
  grabEnded_ = false;
  gamepads_->closeAll();
}

// --- queueing -------------------------------------------------------------------------

void InputDispatcher::queueTouch(TouchPhase phase, int64_t source, Vec2 windowLocation) {
  // Touches are not checked for doubles here, as keys are; applyToActive drops strays at delivery.
  if (captureTouch(phase, source, windowLocation)) return;
  queue_.push_back({false, phase, source, windowLocation, KeyCode::None, false});
}

void InputDispatcher::queueKey(KeyCode key, bool pressed) {
  queueKeyFrom(key, pressed, 0);
}

void InputDispatcher::queueKeyFrom(KeyCode key, bool pressed, int64_t source) {
  if (key == KeyCode::None || captureKey(key, pressed)) return;
  // A muted key is one that was down when a grab ended. Its release is swallowed here; a new press
  // instead lifts the mute and goes on as an ordinary press.
  if (auto muted = std::find(mutedKeys_.begin(), mutedKeys_.end(), key);
      muted != mutedKeys_.end()) {
    mutedKeys_.erase(muted);
    if (!pressed) return;  // the end of a key pressed while a grab was set
  }
  auto held = std::find(heldKeys_.begin(), heldKeys_.end(), key);
  // heldKeys_ follows the queue, not the delivery, and does not count sources: if the keyboard and
  // a pad both press A, the second press is dropped, the first release ends the key and the second
  // release is dropped.
  if (pressed == (held != heldKeys_.end())) return;
  if (pressed)
    heldKeys_.push_back(key);
  else
    heldKeys_.erase(held);
  queue_.push_back({true, TouchPhase::Began, source, {}, key, pressed});
}

void InputDispatcher::beginGrab(InputGrab* grab) {
  if (!grab_) {
    // Whatever the listeners hold ends for them now.
    while (!heldKeys_.empty()) {
      // The last field, pastGrab, lets this release pass the grab set below and reach the
      // listeners. The key leaves heldKeys_ as well, so its real release later finds nothing held
      // and is dropped.
      queue_.push_back({true, TouchPhase::Began, 0, {}, heldKeys_.back(), false, true});
      heldKeys_.pop_back();
    }
    for (const Active& a : active_)
      queue_.push_back(
          {false, TouchPhase::Cancelled, a.source, a.touch.location, KeyCode::None, false, true});
  }
  grab_ = grab;
  // A grab set by a handler after another has ended takes the rest of the delivery, instead of
  // having it dropped.
  grabEnded_ = false;
}

void InputDispatcher::endGrab() {
  if (!grab_) return;
  grab_ = nullptr;
  // Outside a delivery there is no rest to drop, and a flag left set would swallow the events of
  // the next one.
  grabEnded_ = depth_ > 0;
  // Keys still down were pressed during the grab (or behind its end).
  mutedKeys_.insert(mutedKeys_.end(), heldKeys_.begin(), heldKeys_.end());
  // Emptied so that the next real press of such a key is not taken for a repeat.
  heldKeys_.clear();
}

// Both loops end because captureKey and queueKey take the key out of the list they read from.
void InputDispatcher::releaseAllKeys() {
  if (capture_ && !pastCapture_) {
    while (!capturedKeys_.empty()) captureKey(capturedKeys_.back(), false);
    return;
  }
  while (!heldKeys_.empty()) queueKey(heldKeys_.back(), false);
}

void InputDispatcher::cancelAllTouches() {
  if (capture_ && !pastCapture_) {
    while (!capturedTouches_.empty()) {
      // A copy, not a reference: captureTouch erases the entry while source and location are still
      // in use.
      const auto [source, at] = capturedTouches_.back();
      captureTouch(TouchPhase::Cancelled, source, at);
    }
    return;
  }
  // This just queues; active_ changes when the cancels are delivered, so the loop may walk it.
  for (const Active& a : active_) queueTouch(TouchPhase::Cancelled, a.source, a.touch.location);
}

// Nothing is released on either side. A key the old capture saw go down and that comes up after
// the capture is taken away is not in heldKeys_, so queueKeyFrom drops that release.
void InputDispatcher::setCapture(std::function<void(const DeliveredInput&)> capture) {
  capture_ = std::move(capture);
  capturedKeys_.clear();
  capturedTouches_.clear();
}

void InputDispatcher::queueDelivered(const DeliveredInput& input) {
  // Makes captureKey and captureTouch step aside; otherwise a capture that hands its input back
  // would receive it again.
  pastCapture_ = true;
  if (input.isKey)
    queueKeyFrom(input.key, input.pressed, input.source);
  else
    queueTouch(input.phase, input.source, input.location);
  pastCapture_ = false;
}

void InputDispatcher::setDeliveryGate(std::function<bool(const DeliveredInput&)> gate) {
  gate_ = std::move(gate);
  refusedKeys_.clear();
  refusedTouches_.clear();
}

// True when the event may be delivered: the gate lets a press or a
// beginning through, and the rest follows what became of its beginning.
bool InputDispatcher::admit(Queued& q) {
  if (!gate_) return true;
  const DeliveredInput input{q.isKey, q.key, q.pressed, q.phase, q.source, q.location};
  if (q.isKey) {
    auto refused = std::find(refusedKeys_.begin(), refusedKeys_.end(), q.key);
    // The gate is asked about presses alone. If it refuses Space, the key is remembered, its
    // release is dropped without asking, and the next press of Space is put to the gate afresh.
    if (q.pressed && !gate_(input)) {
      if (refused == refusedKeys_.end()) refusedKeys_.push_back(q.key);
      q.refused = true;
    } else if (!q.pressed && refused != refusedKeys_.end()) {
      refusedKeys_.erase(refused);
      q.refused = true;
    }
  } else {
    auto refused = std::find(refusedTouches_.begin(), refusedTouches_.end(), q.source);
    if (q.phase == TouchPhase::Began && refused == refusedTouches_.end()) {
      const bool down = std::any_of(active_.begin(), active_.end(),
                                    [&](const Active& a) { return a.source == q.source; });
      // A second beginning of a touch already down is not put to the gate; it passes through and
      // applyToActive discards it.
      if (!down && !gate_(input)) {
        refusedTouches_.push_back(q.source);
        q.refused = true;
      }
    } else if (refused != refusedTouches_.end()) {  // a refused touch, to its end
      // Moves and repeated beginnings stay refused; an end or a cancel forgets the source, so its
      // next beginning is judged anew.
      if (q.phase != TouchPhase::Moved && q.phase != TouchPhase::Began)
        refusedTouches_.erase(refused);
      q.refused = true;
    }
  }
  // With a gate set, the observer sees what was let through; without one, deliverQueuedEvents
  // reports the events itself.
  if (!q.refused) observe(q);
  return !q.refused;
}

void InputDispatcher::observe(const Queued& q) {
  if (observer_) observer_({q.isKey, q.key, q.pressed, q.phase, q.source, q.location});
}

// True when the capture took the key (a repeat it drops counts as taken).
bool InputDispatcher::captureKey(KeyCode key, bool pressed) {
  if (!capture_ || pastCapture_) return false;
  auto held = std::find(capturedKeys_.begin(), capturedKeys_.end(), key);
  if (pressed == (held != capturedKeys_.end())) return true;
  if (pressed)
    capturedKeys_.push_back(key);
  else
    capturedKeys_.erase(held);
  DeliveredInput input;
  input.isKey = true;
  input.key = key;
  input.pressed = pressed;
  // The list is already up to date here, so a capture that calls back into the dispatcher sees the
  // new state.
  capture_(input);
  return true;
}

bool InputDispatcher::captureTouch(TouchPhase phase, int64_t source, Vec2 location) {
  if (!capture_ || pastCapture_) return false;
  auto down = std::find_if(capturedTouches_.begin(), capturedTouches_.end(),
                           [source](const auto& t) { return t.first == source; });
  if (phase == TouchPhase::Began) {
    if (down != capturedTouches_.end()) return true;  // already down
    capturedTouches_.emplace_back(source, location);
  } else if (down == capturedTouches_.end()) {
    return true;  // never began here
  } else if (phase == TouchPhase::Moved) {
    // Remembered so that cancelAllTouches can say where the touch last was.
    down->second = location;
  } else {
    capturedTouches_.erase(down);
  }
  DeliveredInput input;
  input.phase = phase;
  input.source = source;
  input.location = location;
  capture_(input);
  return true;
}

// Scales from SDL's window size to the director's and turns y to grow upwards. With SDL at 400x300
// and the director at 800x600, pixel (100, 50) becomes (200, 500). Until sdlWindow_ has a size,
// the scale is 1.
Vec2 InputDispatcher::fromSdlPixels(int x, int y) const {
  const Size win = Director::get().getWindowSize();
  const Size sdl = sdlWindow_.width > 0 && sdlWindow_.height > 0 ? sdlWindow_ : win;
  return {static_cast<float>(x) * win.width / sdl.width,
          (sdl.height - static_cast<float>(y)) * win.height / sdl.height};
}

bool InputDispatcher::queueSdlEvent(const SDL_Event& e) {
  const Size win = Director::get().getWindowSize();
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // SDL also makes mouse events out of touches; those are skipped, since the finger events
      // already bring the same touch.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return true;
      queueTouch(e.type == SDL_MOUSEBUTTONDOWN ? TouchPhase::Began : TouchPhase::Ended,
                 kMouseSource, fromSdlPixels(e.button.x, e.button.y));
      return true;
    case SDL_MOUSEMOTION:
      // Moving the mouse without the left button held is no touch.
      if (e.motion.which == SDL_TOUCH_MOUSEID || !(e.motion.state & SDL_BUTTON_LMASK)) return true;
      queueTouch(TouchPhase::Moved, kMouseSource, fromSdlPixels(e.motion.x, e.motion.y));
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return true;  // the mouse, already seen
      const TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                               : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                        : TouchPhase::Moved;
      // SDL gives fingers as fractions of the window from its top: (0.25, 0.25) in 800x600 becomes
      // (200, 450).
      queueTouch(phase, fingerSource(e.tfinger.touchId, e.tfinger.fingerId),
                 {e.tfinger.x * win.width, (1.0f - e.tfinger.y) * win.height});
      return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // Repeats must stop here: queueKeyFrom would take one for a new press of a muted key, and a
      // key held through the end of a grab would reach the listeners.
      if (e.key.repeat == 0) queueKey(keyCodeFromSdl(e.key.keysym), e.type == SDL_KEYDOWN);
      return true;
    default:
      return gamepads_->handle(e, *this);
  }
}

// --- delivery -------------------------------------------------------------------------

void InputDispatcher::deliverQueuedEvents() {
  if (queue_.empty()) return;
  prune();
  delivering_.swap(queue_);  // events queued by handlers wait for the next step
  queue_.clear();
  const bool touches =
      std::any_of(delivering_.begin(), delivering_.end(), [](const Queued& q) { return !q.isKey; });
  if (touches) rankTouchListeners();
  if (!gate_)
    for (const Queued& q : delivering_) observe(q);
  // From here on, removing a listener just marks it.
  ++depth_;
  for (size_t i = 0; i < delivering_.size();) {
    // The reference stays good while handlers queue more, because they add to queue_ and not to
    // delivering_.
    Queued& q = delivering_[i];
    if (!admit(q) || deliverToGrab(q)) {
      ++i;
      continue;
    }
    if (q.isKey) {
      deliverKey(delivering_[i++]);
      continue;
    }
    // Two beginnings followed by a move give a batch of two and a batch of one. pastGrab must
    // match too, so that the cancels queued by beginGrab do not carry along a cancel meant for the
    // grab.
    size_t end = i + 1;  // consecutive touches of one phase form a batch
    while (end < delivering_.size() && !delivering_[end].isKey &&
           delivering_[end].phase == q.phase && delivering_[end].pastGrab == q.pastGrab)
      ++end;
    // The first was admitted above. The verdict on the others is kept in their refused flag, which
    // deliverTouchBatch reads.
    for (size_t k = i + 1; k < end; ++k) admit(delivering_[k]);
    deliverTouchBatch(q.phase, delivering_, i, end);
    i = end;
  }
  --depth_;
  grabEnded_ = false;
  delivering_.clear();
  ranked_.clear();  // only valid during one delivery
  prune();
}

// True when the grab takes the event, or drops it: behind the event that
// ended a grab, the rest of that delivery was meant for the grab too.
bool InputDispatcher::deliverToGrab(const Queued& q) {
  // Comes first, so the endings queued by beginGrab reach the listeners whether the grab still
  // stands or has ended.
  if (q.pastGrab) return false;
  if (grabEnded_) return true;  // a key pressed there is muted by endGrab
  if (!grab_) return false;
  if (q.isKey)
    grab_->onGrabbedKey(q.key, q.pressed);
  else
    grab_->onGrabbedTouch(q.phase, q.location);
  return true;
}

void InputDispatcher::deliverKey(const Queued& q) {
  // Fixed before the loop, so a listener added by a handler does not hear the key that led to its
  // creation. No listener can keep a key from the others.
  const size_t count = entries_.size();
  for (size_t i = 0; i < count; ++i) {
    Entry* e = entries_[i].get();
    if (e->kind != Kind::Key || !isActive(*e)) continue;
    const auto& handler = q.pressed ? e->key.onPressed : e->key.onReleased;
    const Ref<Node> guard = e->owner.lock();  // the handler may remove its own node
    if (handler) handler(q.key);
  }
}

void InputDispatcher::deliverTouchBatch(TouchPhase phase, const std::vector<Queued>& events,
                                        size_t from, size_t to) {
  batch_.clear();
  // Touch listeners come first, one touch at a time. What none of them swallowed is collected in
  // batch_, which the all-at-once listeners then get in a single call.
  for (size_t i = from; i < to; ++i) {
    Touch touch;
    bool swallowed = false;
    if (events[i].refused || !applyToActive(events[i], touch, swallowed)) continue;
    if (phase == TouchPhase::Began)
      offerBegan(touch, swallowed);
    else
      deliverToOwners(phase, touch);
    if (!swallowed) batch_.push_back(touch);
  }
  if (batch_.empty()) return;
  const size_t count = entries_.size();
  for (size_t i = 0; i < count; ++i) {
    Entry* e = entries_[i].get();
    if (e->kind != Kind::AllAtOnce || !isActive(*e)) continue;
    const AllAtOnceListener& l = e->all;
    const auto& handler = phase == TouchPhase::Began   ? l.onBegan
                          : phase == TouchPhase::Moved ? l.onMoved
                          : phase == TouchPhase::Ended ? l.onEnded
                                                       : l.onCancelled;
    const Ref<Node> guard = e->owner.lock();
    if (handler) handler(batch_);
  }
}

std::vector<InputDispatcher::HeldTouch> InputDispatcher::heldTouches() const {
  std::vector<HeldTouch> held;
  held.reserve(active_.size());
  for (const Active& a : active_) held.push_back({a.source, a.touch, a.swallowed});
  return held;
}

// Refuses a touch whose source or id is already down, as later events are matched by the one and
// owners by the other. The touch is added to no listener's owned list, so its moves and end go to
// the all-at-once listeners alone, unless it was swallowed.
bool InputDispatcher::registerHeldTouch(const HeldTouch& held) {
  if (std::any_of(active_.begin(), active_.end(), [&](const Active& a) {
        return a.source == held.source || a.touch.id == held.touch.id;
      }))
    return false;
  Touch touch = held.touch;
  touch.source = held.source;
  active_.push_back({held.source, touch, held.swallowed});
  return true;
}

// Updates the table of touches that are down; false for an event that belongs
// to no touch (a move or end without a beginning, a second beginning).
bool InputDispatcher::applyToActive(const Queued& q, Touch& touch, bool& swallowed) {
  auto it = std::find_if(active_.begin(), active_.end(),
                         [&](const Active& a) { return a.source == q.source; });
  if (q.phase == TouchPhase::Began) {
    if (it != active_.end()) return false;
    int id = 0;
    // Finds the lowest free id: with 0 and 2 down, the new touch gets 1. An id is used again after
    // its touch ends.
    while (std::any_of(active_.begin(), active_.end(),
                       [id](const Active& a) { return a.touch.id == id; }))
      ++id;
    touch = Touch{id, q.location, q.location, q.location, q.source};
    active_.push_back({q.source, touch, false});
    return true;
  }
  if (it == active_.end()) return false;
  it->touch.previousLocation = it->touch.location;
  it->touch.location = q.location;
  touch = it->touch;
  swallowed = it->swallowed;
  // The caller has its copy of the touch and the swallowed flag by now, so the entry can go.
  if (q.phase != TouchPhase::Moved) active_.erase(it);
  return true;
}

void InputDispatcher::offerBegan(const Touch& touch, bool& swallowed) {
  for (size_t i = 0; i < ranked_.size(); ++i) {
    Entry* e = ranked_[i];
    if (!isActive(*e) || !e->touch.onBegan) continue;
    const Ref<Node> guard = e->owner.lock();
    // Returning true claims the touch. A claim without swallow lets the listeners behind be asked
    // as well, so one touch may have several owners.
    if (!e->touch.onBegan(touch)) continue;
    e->owned.push_back(touch.id);
    if (e->touch.swallow) {
      swallowed = true;
      // Kept in the table so that the later moves and the end stay hidden from the all-at-once
      // listeners too.
      for (Active& a : active_)
        if (a.touch.id == touch.id) a.swallowed = true;
      return;
    }
  }
}

void InputDispatcher::deliverToOwners(TouchPhase phase, const Touch& touch) {
  for (size_t i = 0; i < ranked_.size(); ++i) {
    Entry* e = ranked_[i];
    auto it = std::find(e->owned.begin(), e->owned.end(), touch.id);
    if (it == e->owned.end()) continue;
    // Ownership ends before the handler runs, so a takeTouch from inside it does not cancel the
    // same touch again.
    if (phase != TouchPhase::Moved) e->owned.erase(it);
    if (!isActive(*e)) continue;  // its node left: the touch ends quietly
    const auto& handler = phase == TouchPhase::Moved   ? e->touch.onMoved
                          : phase == TouchPhase::Ended ? e->touch.onEnded
                                                       : e->touch.onCancelled;
    const Ref<Node> guard = e->owner.lock();
    if (handler) handler(touch);
  }
}

void InputDispatcher::takeTouch(int touchId, int keeperId) {
  const Touch* touch = nullptr;
  for (Active& a : active_)
    if (a.touch.id == touchId) touch = &a.touch;
  if (!touch) return;
  // Copied because a handler below may change active_ and leave the pointer dangling.
  const Touch copy = *touch;
  // Walks the listener list itself: the ranking of the last delivery may name
  // listeners pruned since, when this is called from a timer or an action.
  ++depth_;
  const size_t count = entries_.size();
  for (size_t i = 0; i < count; ++i) {
    Entry* e = entries_[i].get();
    auto it = std::find(e->owned.begin(), e->owned.end(), touchId);
    if (e->id == keeperId || it == e->owned.end()) continue;
    e->owned.erase(it);
    // Does not ask isActive, whose order_ may be out of date outside a delivery: a listener off
    // the scene still hears the cancel while its node lives. The touch stays in active_, so the
    // keeper goes on receiving it.
    if (e->removed || !e->touch.onCancelled || (e->hasOwner && e->owner.expired())) continue;
    const Ref<Node> guard = e->owner.lock();
    e->touch.onCancelled(copy);
  }
  --depth_;
  prune();
}

// --- scene-graph order ------------------------------------------------------------------

void InputDispatcher::numberNodes(Node* node, double& counter) {
  // Drawing order: children below z 0, the node, then the rest.
  const auto& kids = node->getChildren();
  size_t i = 0;
  // Stops at the first child at z 0 or above, so it relies on the children being in z order.
  for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) numberNodes(kids[i].get(), counter);
  const double self = counter++;
  for (; i < kids.size(); ++i) numberNodes(kids[i].get(), counter);
  // The last number is the highest in the subtree. A node with one child below z 0 and two above
  // gives that child 0, itself 1 and the others 2 and 3, and is stored with 1 and 3.
  order_.push_back({node, self, counter - 1});
}

// A binary search by address, which needs the sort done in rankTouchListeners.
const InputDispatcher::NodeOrder* InputDispatcher::findOrder(const Node* node) const {
  auto it = std::lower_bound(order_.begin(), order_.end(), node,
                             [](const NodeOrder& o, const Node* n) { return o.node < n; });
  return it != order_.end() && it->node == node ? &*it : nullptr;
}

void InputDispatcher::rankTouchListeners() {
  order_.clear();
  double counter = 0;
  // Without a running scene order_ stays empty, and the listeners that have an owner are left out
  // of the ranking.
  if (Scene* scene = Director::get().getRunningScene()) numberNodes(scene, counter);
  std::sort(order_.begin(), order_.end(),
            [](const NodeOrder& a, const NodeOrder& b) { return a.node < b.node; });
  ranked_.clear();
  for (auto& e : entries_) {
    if (e->kind != Kind::Touch || e->removed) continue;
    if (!e->hasOwner) {
      // Nodes number from 0, so listeners without an owner are asked last.
      e->priority = -1;
    } else {
      const NodeOrder* order = findOrder(e->owner.get());
      if (!order) {
        e->owned.clear();  // off the running scene: its touches end quietly
        continue;
      }
      // The half puts the listener in front of its whole subtree but behind whatever is drawn
      // next: a last number of 3 gives 3.5, between 3 and 4.
      e->priority = e->touch.beforeDescendants ? order->last + 0.5 : order->self;
    }
    ranked_.push_back(e.get());
  }
  // Highest first, so what is drawn on top is asked first. The sort is stable: listeners of equal
  // priority keep the order they were added in.
  std::stable_sort(ranked_.begin(), ranked_.end(),
                   [](const Entry* a, const Entry* b) { return a->priority > b->priority; });
}

}  // namespace eng
