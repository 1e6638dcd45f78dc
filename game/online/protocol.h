// protocol.h: the lines two online games exchange through the relay, and
// their text form. One relay message carries one or more lines joined by
// '\n'. Parsing is a pure function of the text: every line from the other
// side is checked before anything of it is used, and a line that does not
// read gives the reason instead of a value (never a throw).
//
//   hello <protocol> <build> <simulation>     first, from both sides
//   ping <n> / pong <n>                       the host measures the round trip
//   start <seed> <delay> <setup>...           the host's seed, input delay and run setup
//   s <step> <event>...                       one step's input of the sender
//   e <from> <to>                             steps from..to without input (heartbeat)
//   h <step> <16 hex>                         the sender's state hash after that step
//   bye <step> <16 hex> <why>                 the sender stops after that step, in that state
//
// An event is a key, "k<code>+" pressed or "k<code>-" released, or a touch,
// "t<phase><source>:<x>:<y>" with the phase one of b m e c (began, moved,
// ended, cancelled) and x, y in window units, written so they read back
// bit for bit.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input_dispatcher.h"

namespace zorvane::online {

// Raised whenever a line's form or meaning changes.
inline constexpr int kProtocolVersion = 2;
// The relay's limit on one message.
inline constexpr size_t kMaxMessageBytes = 4096;
// Most events of one side in one step (far beyond two hands and a pad); a
// step line of them stays within one message.
inline constexpr size_t kMaxEventsPerStep = 96;
// Setup text of the start line, at most.
inline constexpr size_t kMaxSetupBytes = 1024;
// Input delay in steps, at least and at most.
inline constexpr int kMinDelay = 2;
inline constexpr int kMaxDelay = 8;

struct Line {
  enum class Kind { Hello, Ping, Pong, Start, Step, Empty, Hash, Bye };
  Kind kind = Kind::Step;
  int protocol = 0;        // hello
  std::string build;       // hello
  std::string simulation;  // hello
  uint64_t number = 0;     // ping, pong: n; start: seed; step, empty, hash, bye: the step
  uint64_t to = 0;         // empty: last step
  int delay = 0;           // start
  std::string text;        // start: setup; bye: why
  uint64_t hash = 0;       // hash, bye: the sender's state hash after the step
  std::vector<eng::DeliveredInput> events;  // step
};

// Parses one line; false with the reason in `why`.
bool parseLine(std::string_view text, Line& line, std::string& why);

// A state hash as lines carry it: 16 hex digits.
std::string formatHash(uint64_t hash);
// Text of one line (no '\n').
std::string formatLine(const Line& line);
// The events of one step as a step line, "s <step> ...".
std::string formatStep(uint64_t step, const std::vector<eng::DeliveredInput>& events);

// The input delay for a measured round trip: the steps a message takes one
// way, rounded up, and one more for the two sides' frames not being in
// phase, kept within kMinDelay..kMaxDelay.
int chooseDelay(double roundTripSeconds);

}  // namespace zorvane::online
