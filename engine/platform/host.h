// host.h: what differs between the hosts the engine runs on, behind one
// interface. Two back ends exist and the build links one of them: the
// desktop host (a plain loop that sleeps between frames, a display only when
// the environment names one) and the browser host (the page drives frames,
// the canvas is always there, no threads, the writable folder is the page's
// persistent storage).
#pragma once

#include <functional>
#include <string>

namespace eng {

// What one frame of the windowed loop did, so the host knows how to wait.
enum class FrameOutcome {
  Stepped,   // ran at least one step
  Early,     // too early for a step; try again very soon
  Asleep,    // the frame loop is stopped; wait for an event
  Finished,  // the loop is over
};

// Why no window can be opened, or "" when one can. Desktop: DISPLAY or
// WAYLAND_DISPLAY names a display (an X one must answer within
// `probeSeconds`) or SDL_VIDEODRIVER is set; browser: inside a page, not
// under node.
std::string whyHostHasNoDisplay(double probeSeconds);

// Worker threads can be started (false in the single-threaded browser build).
bool hostHasThreads();

// Sets the memory allocator up for a game that decodes pictures of several
// megabytes and lets them go again when a screen changes. Desktop: every
// large block is mapped on its own, so a freed picture goes back to the
// system at once; the browser's allocator is left as it is.
void prepareHostHeap();

// Runs `frame` until it returns Finished. The desktop host loops in place
// and returns afterwards. The browser host hands `frame` to the page's
// animation frames and never returns: the call unwinds its callers' stack,
// so `frame` and whatever it refers to must live on the heap.
void runHostFrameLoop(std::function<FrameOutcome()> frame);

// Whether runHostFrameLoop returns to its caller once the loop is over
// (desktop); the browser's never does.
bool hostFrameLoopReturns();

// Calls `ready` until it returns true, then `then`, without holding the host
// up: the desktop host calls it every 2 ms in place and returns after `then`;
// the browser host calls it once an animation frame, so the page's own
// events (a WebSocket's messages) come in between calls, and like
// runHostFrameLoop it never returns: both functions must own what they use.
// Called from inside a frame loop's last frame (once that frame has seen the
// loop end), the browser host's wait takes the loop's place; a `then` that
// starts no loop of its own ends the page's game there, as the loop's end
// would have.
void runHostWait(std::function<bool()> ready, std::function<void()> then);

// The host's own writable folder ("" lets the environment decide).
std::string hostWritableFolder();

}  // namespace eng
