// lockstep.h: an online session wired into the running game. The device's
// own keys, pads and touches are taken apart (the dispatcher's capture);
// before each step they go out as this side's input for a later step, and
// the step delivers both sides' input for it, the same on both devices. A
// step waits until that input is in; after kWaitNotice seconds of waiting a
// "waiting for the other player" notice shows over the game, which keeps
// drawing. Each device's keys act for its own player: the guest's player-1
// keys press player 2's, and in play the host's player-2 keys do nothing.
// Every delivered event carries its device (markSource), and the input gate
// lets a device act only on its player's turn (mayAct, game/state/turns.h).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/ref.h"
#include "engine/input/input_dispatcher.h"
#include "game/online/session.h"

namespace eng {
class Node;
}

namespace zorvane::online {

// Seconds a step may wait for the other side before the notice shows.
inline constexpr double kWaitNotice = 0.5;
inline constexpr const char* kWaitingText = "waiting for the other player";

// What one device's own key does in an online game: the key delivered in
// its place, or KeyCode::None for none. `inPlay`: a fight is running.
eng::KeyCode ownPlayerKey(Role role, eng::KeyCode key, bool inPlay);

class Lockstep {
 public:
  // `session` is Playing; `stateHash` gives the world's state hash.
  Lockstep(std::unique_ptr<Session> session, std::function<uint64_t()> stateHash,
           std::function<double()> clock = {});
  ~Lockstep();
  Lockstep(const Lockstep&) = delete;
  Lockstep& operator=(const Lockstep&) = delete;

  // The shell's readyToStep: whether both sides' input for the next step is
  // in. False too once the session has ended (ended() tells).
  bool readyToStep();
  // The last thing before a step: sends this side's input gathered since the
  // last step, queues the step's input of both sides, and the state hash
  // every kHashSteps. `inPlay`: a fight is running.
  void exchange(bool inPlay);
  // The run is over: says goodbye with the state hash and waits a little for
  // the other side's; a desync found then ends the session (ended() tells).
  void finish();
  // finish() in two halves for a host whose link hears the other side only
  // between frames: sayGoodbye() once, then closedDown() once a frame until
  // it returns true (the goodbyes are done or their time is up).
  void sayGoodbye();
  bool closedDown();

  bool ended() const { return session_->phase() == Session::Phase::Ended; }
  const Session& session() const { return *session_; }
  bool noticeShown() const { return notice_ != nullptr; }

 private:
  void capture(const eng::DeliveredInput& input);
  void showNotice(bool on);
  double now() const;

  std::unique_ptr<Session> session_;
  std::function<uint64_t()> stateHash_;
  std::function<double()> clock_;
  std::vector<eng::DeliveredInput> local_, merged_;
  std::vector<eng::KeyCode> passed_;  // own keys pressed and delivered, not yet released
  bool inPlay_ = false;
  enum class Closing { No, Goodbye, HangUp, Done } closing_ = Closing::No;
  double closingUntil_ = 0;   // the wall time the current half of closing gives up
  double waitingSince_ = -1;  // the wall time the next step began to wait; < 0 not waiting
  eng::Ref<eng::Node> notice_;
};

}  // namespace zorvane::online
