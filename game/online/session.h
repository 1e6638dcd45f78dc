// session.h: one online two-player game over a relay link, in lockstep. The
// host (player 1) asks the relay for a room, the guest (player 2) joins it by
// its code. Both greet with their build and simulation; a mismatch is refused
// on both sides with the same words. The host measures the round trip,
// chooses the input delay D from it and sends its seed, D and the run's
// setup; from then on each side sends, for every step N it is about to run,
// its own input for step N + D (an empty step as a heartbeat, batched so the
// relay's rate limit is never reached), its state hash every kHashSteps,
// and its last step's state hash in its goodbye. A step may run once both sides' input for it is
// in. Hashes that differ, a peer that leaves or a line that does not read end the session with one
// line for the player (the same line on both sides where both can know it). Nothing here blocks:
// the owner calls poll() often.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/input_dispatcher.h"
#include "engine/net/link.h"
#include "game/online/protocol.h"
#include "game/state/turns.h"

namespace zorvane::online {

enum class Role { Host, Guest };

// The simulation's version as online games name it: raised whenever a
// change makes fights play differently from the same seed and input.
inline constexpr int kSimulationVersion = 1;
// Steps between two state hashes: 10 s.
inline constexpr uint64_t kHashSteps = 600;
// Round trips the host measures before it chooses the delay.
inline constexpr int kPings = 5;
// Longest wait for an answer while the session is being set up.
inline constexpr double kAnswerSeconds = 10;
// Shortest time between two batches of steps: 120 messages a second at
// most, half the relay's limit.
inline constexpr double kBatchSeconds = 1.0 / 120.0;
// Why a side stops when its run reached its end (finish's `why`).
inline constexpr const char* kDone = "done";

struct SessionConfig {
  Role role = Role::Host;
  std::string relay;              // the relay's address, as messages name it
  std::string room;               // guest: the code to join
  std::string build;              // this game's build, no spaces
  std::string simulation;         // this game's simulation version, no spaces
  uint64_t seed = 0;              // host: the run's seed
  std::string setup;              // host: how the run starts (the guest takes it over)
  std::function<double()> clock;  // seconds, steady; the wall clock when empty
};

class Session {
 public:
  enum class Phase { Connecting, WaitingForPeer, Greeting, Playing, Ended };

  Session(std::unique_ptr<eng::Link> link, SessionConfig config);

  // Moves bytes, reads what arrived, sends a batch that is due.
  void poll();
  Phase phase() const { return phase_; }
  Role role() const { return config_.role; }
  // The room's code once the relay gave one ("" before).
  const std::string& room() const { return room_; }

  // Playing: what the host chose.
  uint64_t seed() const { return seed_; }
  int delay() const { return delay_; }
  const std::string& setup() const { return setup_; }
  // The round trips the host measured, in seconds (empty on the guest).
  const std::vector<double>& roundTrips() const { return roundTrips_; }

  // Step `step` is about to run: `events` is this side's input gathered for
  // it, sent for step + delay(). Steps are given one after another from 1.
  void addLocalInput(uint64_t step, const std::vector<eng::DeliveredInput>& events);
  // Both sides' input for `step` is in.
  bool hasStep(uint64_t step) const;
  // The input step `step` delivers: the host's, then the guest's, each
  // event's source marked with its side (markSource). Forgets that step.
  void takeStep(uint64_t step, std::vector<eng::DeliveredInput>& merged);
  // This side's state hash after `step` (a multiple of kHashSteps).
  void addLocalHash(uint64_t step, uint64_t hash);

  // This side stops after step `last` (its run is over), its state hash
  // then `hash`: sends what is left and a goodbye carrying that hash.
  // closedDown() tells when the other side has had it. Where both sides
  // stop after the same step, their hashes there are compared, and a
  // difference ends the session as a desync on both sides.
  void finish(uint64_t last, uint64_t hash, const std::string& why);
  // After finish: the other side said goodbye too, or the link is gone.
  bool closedDown() const;
  // After finish and the goodbyes: closes the link once what was sent has
  // gone out (a goodbye dropped with the process would leave the other side
  // without this side's last state). hungUp() tells when that is done.
  void hangUp();
  bool hungUp() const {
    return link_->state() == eng::Link::State::Closed && !link_->stillClosing();
  }
  // Ends the session from this side without a word more (the player left).
  void leave();

  // Ended: one line for the player saying why; "" when the session ended
  // as both sides meant to (both finished).
  const std::string& endMessage() const { return endMessage_; }

 private:
  struct Side {
    std::map<uint64_t, std::vector<eng::DeliveredInput>> steps;  // not yet taken
    std::map<uint64_t, uint64_t> hashes;                         // not yet compared
  };

  double now() const;
  void send(const std::string& line);
  void sendNow(const std::string& line);
  void flush();
  void flushEmptyRun();
  void readMessage(const std::string& message);
  void readRelay(const std::string& message);
  void readLine(const Line& line);
  void readHello(const Line& line);
  void readStart(const Line& line);
  void readPeerStep(const Line& line);
  void readPeerHash(uint64_t step, uint64_t hash);
  void compareHashes(uint64_t step);
  void compareFinalHashes();
  void reportApart(uint64_t step, uint64_t mine, uint64_t theirs);
  void sendPing();
  std::string connectFailure(const std::string& why) const;
  void endWith(const std::string& message);
  void noticeGonePeer();
  bool acceptsStep(uint64_t step) const;
  std::string version(const std::string& build, const std::string& simulation, int protocol) const;

  std::unique_ptr<eng::Link> link_;
  SessionConfig config_;
  Phase phase_ = Phase::Connecting;
  std::string room_;
  bool greeted_ = false;     // the other side's hello matched
  std::vector<Line> early_;  // lines of the other side that came before its hello (reordered)
  uint64_t seed_ = 0;
  int delay_ = 0;
  std::string setup_;
  std::vector<double> roundTrips_;
  double pingSent_ = 0;
  double waitingSince_ = 0;  // the set-up step that waits for an answer began
  Side local_, peer_;
  uint64_t nextLocal_ = 1;            // the step addLocalInput expects next
  uint64_t taken_ = 0;                // the last step taken
  std::vector<std::string> pending_;  // lines of the next batch
  double lastBatch_ = -1;
  uint64_t emptyFrom_ = 0, emptyTo_ = 0;    // a run of empty steps not yet in pending_
  bool finished_ = false;                   // this side said goodbye
  uint64_t last_ = 0, lastHash_ = 0;        // its last step and its state hash then
  std::string lastWhy_;                     // why it stopped
  bool peerFinished_ = false;               // the other side did, or its link is gone
  bool peerSaidBye_ = false;                // it said goodbye in so many words
  uint64_t peerLast_ = 0;                   // the last step the other side runs
  uint64_t peerLastHash_ = 0;               // its state hash then, as its goodbye says
  std::string peerWhy_;                     // why it stopped, as its goodbye says
  bool asked_ = false;                      // the relay was asked for a room
  std::vector<eng::DeliveredInput> carry_;  // local input past one step's limit, for the next
  std::string endMessage_;
};

}  // namespace zorvane::online
