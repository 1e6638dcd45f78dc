// turns.h: who may act in a game played on two devices. Online, the host
// plays player 1 and the guest player 2, and every event both devices
// deliver carries the device it came from in its source: the host's marked
// with kHostSource, the guest's with kGuestSource (a device's own touch
// sources stay below both marks). So each device judges every event from the
// event alone, and both make the same choice. Events without a mark come
// from a game on one device and always act, for either player.
//
// Each pad of a two-player fight takes only its own player's touches
// (padTakes). The screens take turns: the running screen says whose turn it
// is (a layer that is a TakesTurns), player 1's where none says, and the
// online game's input gate lets only that player's device act (mayAct).
// Things both players may do, a running fight and its pause, are Both.
#pragma once

#include <cstdint>

#include "engine/input/input_dispatcher.h"

namespace zorvane {

inline constexpr int64_t kGuestSource = eng::kOwnSourceLimit;
inline constexpr int64_t kHostSource = 2 * eng::kOwnSourceLimit;

enum class Device { ThisOne, Host, Guest };

// A device's own `source` marked as the host's or the guest's (ThisOne:
// unchanged).
int64_t markSource(int64_t source, Device device);
Device deviceOf(int64_t source);

// Whether a touch from `source` may press player `player`'s (1 or 2) pad.
bool padTakes(int player, int64_t source);

enum class Turn { Both, Player1, Player2 };

// A screen's layer that says whose turn it is.
class TakesTurns {
 public:
  virtual ~TakesTurns() = default;
  virtual Turn turn() const = 0;
};

// The running screen's turn; player 1's when no layer of it says.
Turn whoseTurn();
// Whether `input` may act now: an unmarked event always, a marked one when
// it is its device's player's turn.
bool mayAct(const eng::DeliveredInput& input);

}  // namespace zorvane
