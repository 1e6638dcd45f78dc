// dispatcher_test.cpp: scripted SDL events become touches and keys; touch
// ownership, swallowing and scene-graph order; safe removal inside handlers.
#include <string>
#include <vector>

#include "tests/engine/input/input_fixture.h"

namespace eng::test {
namespace {

// Records every touch event a listener hears as "<name>:<phase><id>@x,y".
struct Recorder {
  // Shared by the listeners made from one recorder, so a single comparison checks both who heard
  // an event and in what order.
  std::vector<std::string> log;
  // The handlers keep a pointer to this recorder, so it must outlive any delivery to them. The
  // value of claim is what onBegan returns: a listener that returns false hears nothing more of
  // that touch.
  TouchListener listener(const std::string& name, bool claim, bool swallow) {
    TouchListener l;
    l.onBegan = [this, name, claim](const Touch& t) {
      note(name, "b", t);
      return claim;
    };
    l.onMoved = [this, name](const Touch& t) { note(name, "m", t); };
    l.onEnded = [this, name](const Touch& t) { note(name, "e", t); };
    l.onCancelled = [this, name](const Touch& t) { note(name, "c", t); };
    l.swallow = swallow;
    return l;
  }
  void note(const std::string& name, const char* phase, const Touch& t) {
    // The casts drop any fraction, so the log compares whole coordinates.
    log.push_back(name + ":" + phase + std::to_string(t.id) + "@" +
                  std::to_string(static_cast<int>(t.location.x)) + "," +
                  std::to_string(static_cast<int>(t.location.y)));
  }
};

using Log = std::vector<std::string>;

// An all-at-once listener on `owner` noting each batch as "<phase> <ids>".
void noteBatches(InputDispatcher& input, Node* owner, Log& batches) {
  auto note = [&batches](const char* phase) {
    return [&batches, phase](const std::vector<Touch>& ts) {
      std::string s = phase;
      for (const Touch& t : ts) s += " " + std::to_string(t.id);
      batches.push_back(s);
    };
  };
  AllAtOnceListener all;
  all.onBegan = note("began");
  all.onMoved = note("moved");
  all.onEnded = note("ended");
  input.addAllAtOnceListener(owner, all);
}

TEST_F(InputTest, MouseActsAsOneTouchInWindowCoordinatesYUp) {
  Recorder r;
  auto n = addNode();
  input().addTouchListener(n.get(), r.listener("n", true, false));
  pushMouse(SDL_MOUSEBUTTONDOWN, 10, 20);
  pushMouse(SDL_MOUSEMOTION, 30, 40);
  pushMouse(SDL_MOUSEBUTTONUP, 50, 60);
  pumpAndStep();
  // Twice the SDL window's units, y measured from the bottom (300 tall).
  EXPECT_EQ(r.log, (Log{"n:b0@20,560", "n:m0@60,520", "n:e0@100,480"}));
}

TEST_F(InputTest, FingersAreSeparateTouchesAndBatchForAllAtOnceListeners) {
  Log batches;
  auto layer = addNode();
  noteBatches(input(), layer.get(), batches);
  pushFinger(SDL_FINGERDOWN, 11, 0.25f, 0.5f);
  pushFinger(SDL_FINGERDOWN, 12, 0.75f, 0.5f);
  pumpAndStep();
  pushFinger(SDL_FINGERMOTION, 12, 0.8f, 0.5f);
  pushFinger(SDL_FINGERUP, 11, 0.25f, 0.5f);
  pumpAndStep();
  pushFinger(SDL_FINGERDOWN, 13, 0.1f, 0.1f);    // takes the freed id 0
  pushFinger(SDL_FINGERMOTION, 99, 0.1f, 0.1f);  // a finger that never went down
  pumpAndStep();
  EXPECT_EQ(batches, (Log{"began 0 1", "moved 1", "ended 0", "began 0"}));
}

// A touch put back as held (a replay's fight that began under a finger) is
// reported as held, is never heard beginning, is heard moving and ending
// unless it was swallowed, and keeps its id from later touches.
TEST_F(InputTest, ATouchRegisteredAsHeldIsHeardMovingAndEndingOnly) {
  Log batches;
  auto layer = addNode();
  noteBatches(input(), layer.get(), batches);
  InputDispatcher::HeldTouch free{7, Touch{0, {10, 10}, {10, 10}, {10, 10}}, false};
  InputDispatcher::HeldTouch swallowed{8, Touch{2, {20, 20}, {20, 20}, {20, 20}}, true};
  ASSERT_TRUE(input().registerHeldTouch(free));
  ASSERT_TRUE(input().registerHeldTouch(swallowed));
  EXPECT_FALSE(input().registerHeldTouch({7, Touch{5, {}, {}, {}}, false}));  // source down
  EXPECT_FALSE(input().registerHeldTouch({9, Touch{0, {}, {}, {}}, false}));  // id taken
  const auto held = input().heldTouches();
  ASSERT_EQ(held.size(), 2u);
  EXPECT_EQ(held[1].source, 8);
  EXPECT_EQ(held[1].touch.id, 2);
  EXPECT_TRUE(held[1].swallowed);
  Director::get().step();
  input().queueTouch(TouchPhase::Moved, 7, {30, 30});
  input().queueTouch(TouchPhase::Moved, 8, {30, 30});
  input().queueTouch(TouchPhase::Began, 9, {40, 40});  // ids 0 and 2 are down: 1
  Director::get().step();
  input().queueTouch(TouchPhase::Ended, 7, {30, 30});
  input().queueTouch(TouchPhase::Ended, 8, {30, 30});
  Director::get().step();
  EXPECT_EQ(batches, (Log{"moved 0", "began 1", "ended 0"}));
}

TEST_F(InputTest, TopmostNodeHearsFirstAndSwallowingStopsTheRest) {
  struct Case {
    const char* what;
    bool topClaims, topSwallows;
    Log expected;
  };
  // The lower listener claims and swallows in each row; only the upper one varies. In the last row
  // the upper listener declines, so its swallow flag has no effect and it hears no end.
  const Case cases[] = {
      {"swallowed", true, true, {"top:b0@0,600", "top:e0@0,600"}},
      {"shared", true, false, {"top:b0@0,600", "low:b0@0,600", "top:e0@0,600", "low:e0@0,600"}},
      {"declined", false, true, {"top:b0@0,600", "low:b0@0,600", "low:e0@0,600"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The rows share one scene, so nodes of earlier rows are still in it. Their listeners write to
    // a recorder that no longer exists and have to be dropped before new events come.
    input().reset();
    Director::get().setEventPump(&input());
    Recorder r;
    auto low = addNode(1);
    // A z order counts only among siblings, so the branch with z 2 is above `low` with z 1
    // whatever the z inside it.
    auto top = addNode(-1, addNode(2).get());  // below its parent, still above `low`
    input().addTouchListener(low.get(), r.listener("low", true, true));
    input().addTouchListener(top.get(), r.listener("top", c.topClaims, c.topSwallows));
    pushMouse(SDL_MOUSEBUTTONDOWN, 0, 0);
    pushMouse(SDL_MOUSEBUTTONUP, 0, 0);
    pumpAndStep();
    EXPECT_EQ(r.log, c.expected);
  }
}

TEST_F(InputTest, ListenerBeforeDescendantsCanTakeTheTouchOver) {
  Recorder r;
  auto view = addNode();
  auto button = addNode(0, view.get());
  input().addTouchListener(button.get(), r.listener("button", true, true));
  TouchListener drag = r.listener("view", true, false);
  // Without this the button, which is drawn above its parent, would hear the touch first. The view
  // does not swallow, so the button claims the touch too.
  drag.beforeDescendants = true;
  // Captured by reference because the id is known only once the listener has been added, which
  // happens before any event is delivered.
  int dragId = 0;
  drag.onMoved = [&](const Touch& t) {
    r.note("view", "m", t);
    // The button gets a cancel in place of this move, and the later end goes to the view alone.
    input().takeTouch(t.id, dragId);
  };
  dragId = input().addTouchListener(view.get(), drag);
  pushMouse(SDL_MOUSEBUTTONDOWN, 0, 0);
  pushMouse(SDL_MOUSEMOTION, 10, 0);
  pushMouse(SDL_MOUSEBUTTONUP, 10, 0);
  pumpAndStep();
  EXPECT_EQ(r.log, (Log{"view:b0@0,600", "button:b0@0,600", "view:m0@20,600", "button:c0@20,600",
                        "view:e0@20,600"}));
}

TEST_F(InputTest, TouchCanBeTakenOverOutsideDeliveryAfterListenersWentAway) {
  Recorder r;
  auto view = addNode();
  auto button = addNode(0, view.get());
  const int buttonId = input().addTouchListener(button.get(), r.listener("button", true, false));
  // Added to the scene after the view with the same z, so it is above the view and its button and
  // hears the touch first.
  const int goneId = input().addTouchListener(addNode().get(), r.listener("gone", true, false));
  const int viewId = input().addTouchListener(view.get(), r.listener("view", true, false));
  // None of the three swallows, so all of them hold touch 0 when one takes it over.
  pushMouse(SDL_MOUSEBUTTONDOWN, 0, 0);
  pumpAndStep();
  input().removeListener(goneId);  // freed between deliveries
  input().takeTouch(0, viewId);    // as a timer of the view would
  // The button's cancel is still in the log, so takeTouch must deliver it during the call and not
  // at the next step.
  input().removeListener(buttonId);
  pushMouse(SDL_MOUSEBUTTONUP, 0, 0);
  pumpAndStep();
  EXPECT_EQ(r.log, (Log{"gone:b0@0,600", "button:b0@0,600", "view:b0@0,600", "button:c0@0,600",
                        "view:e0@0,600"}));
}

TEST_F(InputTest, PausedDirectorStillDeliversTouchesButHoldsTimers) {
  Recorder r;
  auto n = addNode();
  int fired = 0;
  n->schedule([&](float) { ++fired; }, 1.0 / 60.0, "tick");
  input().addTouchListener(n.get(), r.listener("n", true, false));
  Director::get().pause();
  pushMouse(SDL_MOUSEBUTTONDOWN, 0, 0);
  // A step of a paused director still runs the event pump, which lets a paused screen react to
  // input.
  pumpAndStep();
  pushMouse(SDL_MOUSEBUTTONUP, 0, 0);
  pumpAndStep();
  EXPECT_EQ(r.log, (Log{"n:b0@0,600", "n:e0@0,600"}));
  EXPECT_EQ(fired, 0);
  Director::get().resume();
  pumpAndStep();
  pumpAndStep();
  // Checks only that the timer runs again, not how often.
  EXPECT_GT(fired, 0);
}

TEST_F(InputTest, ListenersOfNodesOffTheSceneHearNothing) {
  Recorder r;
  auto off = Node::create();
  auto gone = addNode();
  input().addTouchListener(off.get(), r.listener("off", true, false));
  input().addTouchListener(gone.get(), r.listener("gone", true, false));
  pushMouse(SDL_MOUSEBUTTONDOWN, 0, 0);
  pumpAndStep();
  // The test still holds the node, so it is leaving the scene that silences the listener, not the
  // node's death.
  gone->removeFromParent();  // mid-touch: its end is not heard
  pushMouse(SDL_MOUSEBUTTONUP, 0, 0);
  pumpAndStep();
  EXPECT_EQ(r.log, (Log{"gone:b0@0,600"}));
}

TEST_F(InputTest, RemovingNodesAndListenersInsideHandlersIsSafe) {
  int heard = 0;
  // Has the higher z, so its handler runs before that of the second listener.
  Node* victim = addNode(1).get();  // only the scene and the dispatcher hold it
  int selfId = 0;
  TouchListener first;
  // Removes its own node and its own listener while it is being called, so the dispatcher must not
  // lose the running handler or its place in the list.
  first.onBegan = [&](const Touch&) {
    ++heard;
    victim->removeFromParent();
    input().removeListener(selfId);
    // Declining leaves the same touch to the second listener.
    return false;
  };
  selfId = input().addTouchListener(victim, first);
  TouchListener second;
  second.onBegan = [&](const Touch&) { return ++heard > 0; };
  input().addTouchListener(addNode(0).get(), second);
  // The first round counts two calls and the second only one, as the first listener has gone by
  // then.
  for (int i = 0; i < 2; ++i) {
    pushMouse(SDL_MOUSEBUTTONDOWN, 0, 0);
    pushMouse(SDL_MOUSEBUTTONUP, 0, 0);
    pumpAndStep();
  }
  EXPECT_EQ(heard, 3);  // the first listener heard one touch, the second both
}

TEST_F(InputTest, ListenersNeverKeepTheirNodeAlive) {
  int heard = 0;
  Ref<Node> layer = addNode();
  Node* raw = layer.get();
  TouchListener touch;
  touch.onBegan = [&](const Touch&) { return ++heard > 0; };
  AllAtOnceListener all;
  all.onBegan = [&](const std::vector<Touch>&) { ++heard; };
  KeyListener keys;
  keys.onPressed = [&](KeyCode) { ++heard; };
  // Several listeners on one node, as a screen has: none may hold it.
  input().addTouchListener(raw, touch);
  input().addAllAtOnceListener(raw, all);
  input().addKeyListener(raw, keys);
  input().addKeyListener(raw, keys);
  // A weak reference does not count as an owner, so watching does not change the outcome.
  WeakRef<Node> watch(raw);
  layer->removeFromParent();
  // With the scene and this reference gone, only a listener could still hold the node.
  layer = nullptr;
  EXPECT_TRUE(watch.expired()) << "the node outlived the scene it left";
  // The listeners were added with a plain pointer to a node that is now dead, so the dispatcher
  // must notice this before it calls a handler.
  pushMouse(SDL_MOUSEBUTTONDOWN, 0, 0);
  pushMouse(SDL_MOUSEBUTTONUP, 0, 0);
  input().queueKey(letterKey('D'), true);
  pumpAndStep();
  EXPECT_EQ(heard, 0);
}

TEST_F(InputTest, KeysArriveAsEngineCodesWithoutRepeats) {
  std::vector<std::pair<int, bool>> keys;
  KeyListener l;
  l.onPressed = [&](KeyCode k) { keys.emplace_back(static_cast<int>(k), true); };
  l.onReleased = [&](KeyCode k) { keys.emplace_back(static_cast<int>(k), false); };
  input().addKeyListener(addNode().get(), l);
  pushKey(SDL_KEYDOWN, SDLK_v);
  pushKey(SDL_KEYDOWN, SDLK_v, 1);  // auto-repeat
  pushKey(SDL_KEYUP, SDLK_v);
  pushKey(SDL_KEYDOWN, SDLK_F5);  // not an engine key
  pumpAndStep();
  // Letter codes run on from A = 124, so V is 124 + 21 = 145. The repeated press and F5 leave no
  // entry.
  EXPECT_EQ(keys, (std::vector<std::pair<int, bool>>{{145, true}, {145, false}}));
}

TEST_F(InputTest, EveryPressGetsOneReleaseEvenWhenTheFocusIsLost) {
  std::vector<std::pair<int, bool>> keys;
  KeyListener l;
  l.onPressed = [&](KeyCode k) { keys.emplace_back(static_cast<int>(k), true); };
  l.onReleased = [&](KeyCode k) { keys.emplace_back(static_cast<int>(k), false); };
  input().addKeyListener(addNode().get(), l);
  input().queueKey(KeyCode::UpArrow, false);  // never pressed
  input().queueKey(letterKey('D'), true);
  input().queueKey(letterKey('D'), true);  // the pad pressing what the keyboard holds
  input().queueKey(letterKey('W'), true);
  // Releases what is held at this moment, so the second call finds nothing to release.
  input().releaseAllKeys();
  input().releaseAllKeys();
  pumpAndStep();
  // D is 127 and W is 146. The second press of D adds neither a press nor a release, and W is
  // released before D.
  EXPECT_EQ(keys, (std::vector<std::pair<int, bool>>{
                      {127, true}, {146, true}, {146, false}, {127, false}}));
}

// Online play: the device's keys and touches go to the capture, not to the
// listeners, with repeats dropped and every press and touch ended on focus
// loss; only what is queued past the capture is heard.
TEST_F(InputTest, ACaptureTakesTheDevicesInputAndOnlyQueuedDeliveredInputIsHeard) {
  Log heard, captured;
  KeyListener k;
  k.onPressed = [&](KeyCode c) { heard.push_back("+" + std::to_string(int(c))); };
  k.onReleased = [&](KeyCode c) { heard.push_back("-" + std::to_string(int(c))); };
  auto node = addNode();
  input().addKeyListener(node.get(), k);
  Recorder touches;
  input().addTouchListener(node.get(), touches.listener("n", true, false));
  input().setCapture([&](const DeliveredInput& e) {
    captured.push_back(e.isKey
                           ? (e.pressed ? "+" : "-") + std::to_string(int(e.key))
                           : "t" + std::to_string(int(e.phase)) + ":" + std::to_string(e.source));
  });
  pushKey(SDL_KEYDOWN, SDLK_v);
  pushKey(SDL_KEYDOWN, SDLK_v, 1);  // auto-repeat
  pushMouse(SDL_MOUSEBUTTONDOWN, 10, 20);
  pumpAndStep();
  input().queueKey(letterKey('V'), true);             // the pad pressing what the keyboard holds
  input().queueTouch(TouchPhase::Moved, 99, {1, 1});  // never began
  input().releaseAllKeys();
  input().cancelAllTouches();
  pumpAndStep();
  EXPECT_EQ(captured, (Log{"+145", "t0:-1", "-145", "t3:-1"}));
  EXPECT_EQ(heard, Log{});
  EXPECT_EQ(touches.log, Log{});
  DeliveredInput press;
  press.isKey = true;
  press.key = letterKey('P');
  press.pressed = true;
  input().queueDelivered(press);
  DeliveredInput began;
  began.source = 7;
  began.location = {30, 40};
  input().queueDelivered(began);
  pumpAndStep();
  EXPECT_EQ(heard, Log{"+139"});
  EXPECT_EQ(touches.log, Log{"n:b0@30,40"});
  EXPECT_EQ(captured.size(), 4u);
  input().setCapture(nullptr);
  pushKey(SDL_KEYDOWN, SDLK_b);
  pumpAndStep();
  EXPECT_EQ(heard, (Log{"+139", "+125"}));
}

// Online play's gate: each key press and touch beginning is judged as it
// is delivered, after what came before it; a refused one is dropped with
// its release, or its moves and end, and neither listeners nor the observer
// hear any of it; a touch let in goes on to its end whatever comes after.
TEST_F(InputTest, AGateJudgesEachPressAndBeginningAsItIsDelivered) {
  Log heard, observed;
  int64_t blocked = 5;
  KeyListener k;
  k.onPressed = [&](KeyCode c) {
    heard.push_back("+" + std::to_string(int(c)));
    if (c == letterKey('X')) blocked = 6;
  };
  k.onReleased = [&](KeyCode c) { heard.push_back("-" + std::to_string(int(c))); };
  auto node = addNode();
  input().addKeyListener(node.get(), k);
  Recorder touches;
  input().addTouchListener(node.get(), touches.listener("n", true, false));
  input().setDeliveryObserver([&](const DeliveredInput& e) {
    observed.push_back((e.isKey ? "k" : "t") + std::to_string(e.source));
  });
  input().setDeliveryGate([&](const DeliveredInput& e) { return e.source != blocked; });
  auto key = [](char c, bool pressed, int64_t source) {
    DeliveredInput e;
    e.isKey = true;
    e.key = letterKey(c);
    e.pressed = pressed;
    e.source = source;
    input().queueDelivered(e);
  };
  auto touch = [](TouchPhase phase, int64_t source, float x) {
    DeliveredInput e;
    e.phase = phase;
    e.source = source;
    e.location = {x, 10};
    input().queueDelivered(e);
  };
  key('A', true, 5);                // refused
  touch(TouchPhase::Began, 5, 10);  // refused
  touch(TouchPhase::Began, 6, 20);  // let in
  key('X', true, 6);                // let in; from now on 6 is refused
  key('B', true, 6);                // refused
  touch(TouchPhase::Began, 7, 30);  // let in
  Director::get().step();
  key('A', false, 5);
  key('X', false, 6);
  key('B', false, 6);
  touch(TouchPhase::Moved, 5, 15);
  touch(TouchPhase::Ended, 5, 15);
  touch(TouchPhase::Moved, 6, 25);
  touch(TouchPhase::Ended, 6, 25);
  Director::get().step();
  const std::string a = std::to_string(int(letterKey('A'))),
                    x = std::to_string(int(letterKey('X')));
  EXPECT_EQ(heard, (Log{"+" + x, "-" + x}));
  EXPECT_EQ(touches.log, (Log{"n:b0@20,10", "n:b1@30,10", "n:m0@25,10", "n:e0@25,10"}));
  EXPECT_EQ(observed, (Log{"t6", "k6", "t7", "k6", "t6", "t6"}));
  input().setDeliveryGate(nullptr);
  key('A', true, 5);
  Director::get().step();
  EXPECT_EQ(heard.back(), "+" + a);
  input().setDeliveryObserver({});
}

TEST(KeyCodes, SdlKeysMapToTheEngineTable) {
  // Several SDL keys may share one code, as both Ctrl keys do with 14.
  const std::pair<SDL_Keycode, int> table[] = {
      {SDLK_ESCAPE, 6},    {SDLK_AC_BACK, 6}, {SDLK_BACKSPACE, 7}, {SDLK_LCTRL, 14},
      {SDLK_RCTRL, 14},    {SDLK_DELETE, 23}, {SDLK_LEFT, 26},     {SDLK_RIGHT, 27},
      {SDLK_UP, 28},       {SDLK_DOWN, 29},   {SDLK_SPACE, 59},    {SDLK_PERIOD, 74},
      {SDLK_0, 76},        {SDLK_1, 77},      {SDLK_9, 85},        {SDLK_a, 124},
      {SDLK_b, 125},       {SDLK_r, 141},     {SDLK_z, 149},       {SDLK_RETURN, 10},
      {SDLK_KP_ENTER, 10}, {SDLK_TAB, 0},
  };
  for (const auto& [sdl, code] : table)
    EXPECT_EQ(static_cast<int>(keyCodeFromSdl(sdl)), code) << SDL_GetKeyName(sdl);
}

// The fight keys are read by place: on an AZERTY keyboard the key left of S
// types 'q' and must still walk left; keys off the fight places give what they
// type. Bindings can move a key to another place.
TEST_F(InputTest, FightKeysAreReadByPlaceOtherKeysAsTyped) {
  std::vector<int> pressed;
  input().addKeyListener(addNode().get(), {[&](KeyCode k) { pressed.push_back(int(k)); }, {}, {}});
  struct Case {
    SDL_Keycode typed;
    SDL_Scancode place;
    KeyCode heard;
  };
  const Case cases[] = {
      {SDLK_q, SDL_SCANCODE_A, letterKey('A')},             // AZERTY: walks left
      {SDLK_z, SDL_SCANCODE_W, letterKey('W')},             // AZERTY: walks up
      {SDLK_y, SDL_SCANCODE_Z, letterKey('Y')},             // QWERTZ: not a fight place, as typed
      {SDLK_SEMICOLON, SDL_SCANCODE_COMMA, KeyCode::None},  // AZERTY's key at M-comma
      {SDLK_COLON, SDL_SCANCODE_PERIOD, KeyCode::Period},   // player 2's jump stays in place
      {SDLK_f, SDL_SCANCODE_F, letterKey('F')},
  };
  for (const Case& c : cases) {
    pressed.clear();
    pushKey(SDL_KEYDOWN, c.typed, 0, c.place);
    pushKey(SDL_KEYUP, c.typed, 0, c.place);
    pumpAndStep();
    const std::vector<int> expected =
        c.heard == KeyCode::None ? std::vector<int>{} : std::vector<int>{int(c.heard)};
    EXPECT_EQ(pressed, expected) << SDL_GetKeyName(c.typed);
  }
  auto bindings = defaultPositionBindings();
  bindings[0].scancode = SDL_SCANCODE_J;  // walk left moved to J
  setPositionBindings(bindings);
  pressed.clear();
  pushKey(SDL_KEYDOWN, SDLK_j, 0, SDL_SCANCODE_J);
  pushKey(SDL_KEYDOWN, SDLK_q, 0, SDL_SCANCODE_A);
  pushKey(SDL_KEYDOWN, SDLK_a, 0, SDL_SCANCODE_Q);  // AZERTY's A, not at the moved key's place
  pushKey(SDL_KEYDOWN, SDLK_v, 0, SDL_SCANCODE_V);
  pumpAndStep();
  setPositionBindings(defaultPositionBindings());
  EXPECT_EQ(pressed,
            (std::vector<int>{int(letterKey('A')), int(letterKey('Q')), int(letterKey('V'))}))
      << "A's old place types again; a typed A walks no more; V still punches";
}

}  // namespace
}  // namespace eng::test
