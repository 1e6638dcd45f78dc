// replay_file.h: the text form of one recorded fight. A replay holds what a
// fight needs to be played again step for step: the build that recorded it,
// the run's seed and the random helper's state when the fight was built, the
// fight's parameters, how and at which step it started, the keys held at that
// moment, the game-wide variables that outlive a fight, every input event
// with the step that delivered it, state hashes along the way and the closing
// state hash. One item a line:
//
//   zorvane-replay 4                             (3 without lead-in, 2 without held touches; 1 read
//   too) build <text without spaces> seed <decimal> random <16 hex> <16 hex> <16 hex> <16 hex>
//   before the fight was built random-after <16 hex> x 4                      at the end of that
//   step fight <stage> <difficulty> <mode> <opponent or ~> <team, comma-separated, or ~> start
//   <step> launch | start <step> fade <seconds>   (a faded start after step 0) held <key>...
//   (optional) held-touches <source> <id> <x> <y> free|swallowed ...   (optional, format 3)
//   saves-left <n>                              (optional) today's saves left at the start
//   lead-in <scene name>                        (optional, format 4) the scene the fight
//                                                 faded in from, where the recording ends
//                                                 with that scene still on (inside the fade)
//   global <name> <value or ~>                  (any number)
//   pack <folder> <16 hex>                      hash of an asset folder's files (any number)
//   sum <16 hex>                                hash of the lines from seed to here
//   <step> key down|up <key>
//   <step> touch began|moved|ended|cancelled <source> <x> <y>   window units, y up
//   check <step> <16 hex>                       state hash after that step
//   end <step> <16 hex>                         the last line
//
// A key is written as its code and its name ("124 A", "59 Space"); either
// alone reads too, and both must agree. A replay without a sum line (format
// 1) is read without that check.
//
// Blank lines and lines starting with '#' are ignored. Parsing is a pure
// function of the text: no files, no game state.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zorvane {

// The newest format this build reads; it writes 2 unless a touch was held (3)
// or the recording ended inside the fight's opening fade (4).
inline constexpr int kReplayFormat = 4;
// Most input events one step may deliver, in a replay or an input script:
// far beyond any hands and pads (60,000 a second), and a bound on the work
// of one step.
inline constexpr uint64_t kMaxEventsPerStep = 1024;

struct ReplayEvent {
  enum class Kind { KeyDown, KeyUp, TouchBegan, TouchMoved, TouchEnded, TouchCancelled };
  uint64_t step = 0;  // director frame whose input phase delivered it
  Kind kind = Kind::KeyDown;
  int code = 0;        // key code (keys)
  int64_t source = 0;  // finger or mouse (touches)
  float x = 0, y = 0;  // window units, y up (touches)
  bool isKey() const { return kind == Kind::KeyDown || kind == Kind::KeyUp; }
};

// A touch that was down when the fight began (its beginning was heard by the
// scene the fight replaced).
struct ReplayHeldTouch {
  int64_t source = 0;
  int id = 0;          // the dispatcher's small touch number
  float x = 0, y = 0;  // window units, y up
  bool swallowed = false;
  bool operator==(const ReplayHeldTouch&) const = default;
};

struct ReplayCheck {
  uint64_t step = 0;
  uint64_t hash = 0;
};

struct Replay {
  std::string build;
  uint64_t seed = 0;
  std::array<uint64_t, 4> random{};  // generator state just before the fight was built
  // Its state at the end of the building step: the scene the fight replaces
  // may still draw numbers (particles) in that step.
  std::array<uint64_t, 4> randomAfter{};
  int stage = 1;
  int difficulty = 1;
  int mode = 2;
  std::string opponent;           // may be empty
  std::vector<std::string> team;  // identifiers up to the list's end entry
  uint64_t startStep = 0;         // frame in which the fight was built
  bool launch = true;             // built before the first step; else in a step, then faded in
  double fadeSeconds = 0;         // the fade into the fight when not a launch
  std::vector<int> heldKeys;      // keys down when the fight was built
  std::vector<ReplayHeldTouch> heldTouches;  // touches down at the end of the building step
  // Rewarded saves the player had left today when the fight was built; -1:
  // not recorded (older files), the replay then counts from its own folder.
  int savesLeft = -1;
  // The running scene's name at the end when that is still the scene the
  // fight faded in from (the state hash names it); empty otherwise.
  std::string leadIn;
  std::vector<std::pair<std::string, std::string>> globals;  // value "" reads as ~
  std::vector<std::pair<std::string, uint64_t>> pack;        // asset folder, hash of its files
  std::vector<ReplayEvent> events;                           // in step order, all after startStep
  std::vector<ReplayCheck> checks;                           // in step order, all after startStep
  uint64_t endStep = 0;                                      // not before any event or check
  uint64_t endHash = 0;
};

struct ReplayError {
  int line = 0;  // 0: not tied to one line
  std::string message;
};

// The hash the sum line holds: of the header from the seed line on, as written.
uint64_t replayHeaderSum(const Replay& replay);

// Parses a whole replay; on the first bad line returns its number and why;
// a sum line that does not match the lines above it is refused as edited.
// Never throws and never reads past the text, whatever it holds.
bool parseReplay(std::string_view text, Replay& replay, ReplayError& error);

// The text form; parseReplay(formatReplay(r)) gives r back.
std::string formatReplay(const Replay& replay);
// One event line as it stands in the file (the recorder appends them).
std::string formatReplayEvent(const ReplayEvent& event);

// Reads and parses a replay file (at most 16 MiB).
bool loadReplay(const std::string& path, Replay& replay, ReplayError& error);

}  // namespace zorvane
