// protocol.cpp: the text form of the lines online games exchange.
#include "game/online/protocol.h"

#include "engine/core/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <type_traits>

namespace zorvane::online {
namespace {

// The largest step or seed a line may name: far beyond any run, and small
// enough that step arithmetic never wraps.
constexpr uint64_t kMaxNumber = uint64_t{1} << 62;
// Touches lie in the window; this is far outside any window.
constexpr float kMaxCoordinate = 100000;

// A cursor over one line that hands out pieces from the front without copying, so the text must
// outlive it and every view taken from it. The parsers pass one cursor by reference, each going on
// where the last stopped, and take free text at a line's end through rest().
class Tokens {
 public:
  explicit Tokens(std::string_view text) : rest_(text) {}
  // The next space-separated token; empty at the end.
  std::string_view next() {
    // On the last token find gives npos, which min turns into the remaining length. "s 12" yields
    // "s" and leaves "12"; the next call yields "12" and leaves nothing. Two spaces in a row give
    // an empty token in between, which the number and event readers refuse.
    const size_t end = std::min(rest_.find(' '), rest_.size());
    const std::string_view token = rest_.substr(0, end);
    rest_.remove_prefix(std::min(end + 1, rest_.size()));
    return token;
  }
  std::string_view rest() const { return rest_; }
  bool done() const { return rest_.empty(); }

 private:
  std::string_view rest_;
};

// Integers by std::from_chars; floats by the engine's own decimal reader,
// since the floating point std::from_chars is missing from the page's C++
// library.
template <typename T>
bool readNumber(std::string_view text, T& value) {
  if (text.empty()) return false;
  if constexpr (std::is_floating_point_v<T>) {
    return eng::parseDecimal(text, value);
  } else {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Without the check on `end`, "12x" would read as 12. A value too large for T fails through
    // `ec`.
    return ec == std::errc() && end == text.data() + text.size();
  }
}

bool readStep(std::string_view text, uint64_t& value) {
  return readNumber(text, value) && value <= kMaxNumber;
}

// A state hash: exactly 16 hex digits.
bool readHash(std::string_view text, uint64_t& value) {
  // from_chars would also take fewer digits, so the length is checked as well. `value` may be
  // written even when the result is false.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  return text.size() == 16 && ec == std::errc() && end == text.data() + text.size();
}

bool readCoordinate(std::string_view text, float& value) {
  return readNumber(text, value) && std::isfinite(value) && std::fabs(value) <= kMaxCoordinate;
}

// Bytes from 0x80 up fail whether char is signed or not: they are either negative or above the
// upper bound.
bool printable(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
}

// A letter's position is the numeric value of its eng::TouchPhase, for reading and writing alike,
// so the order here must follow that enum.
constexpr std::string_view kPhases = "bmec";  // began, moved, ended, cancelled

// Reads what appendEvent writes. "k65+" is key code 65 pressed and "k65-" its release;
// "tm2:100:250" is touch source 2 moved to (100, 250). The length check comes first because the
// code below indexes the second character and cuts the token from both ends.
bool readEvent(std::string_view token, eng::DeliveredInput& event) {
  event = {};
  if (token.size() < 3) return false;
  if (token[0] == 'k') {
    const char sign = token.back();
    int code = 0;
    if ((sign != '+' && sign != '-') || !readNumber(token.substr(1, token.size() - 2), code))
      return false;
    event.isKey = true;
    event.key = static_cast<eng::KeyCode>(code);
    event.pressed = sign == '+';
    // A named key, or one only game pads press.
    return !eng::keyName(event.key).empty() || event.key == eng::KeyCode::PadBack ||
           event.key == eng::KeyCode::PadStart;
  }
  const size_t phase = kPhases.find(token[1]);
  if (token[0] != 't' || phase == std::string_view::npos) return false;
  // Here the cursor merely holds the remaining text, since fields within a touch are split at
  // colons: the lambda cuts one off and restarts the cursor behind it.
  Tokens parts(token.substr(2));
  auto field = [&parts] {
    std::string_view rest = parts.rest();
    const size_t end = std::min(rest.find(':'), rest.size());
    parts = Tokens(rest.substr(std::min(end + 1, rest.size())));
    return rest.substr(0, end);
  };
  // Declarators are initialised from left to right, so the two field() calls take source and then
  // x. For "tb1:5" y stays empty and its number fails to read.
  const std::string_view source = field(), x = field(), y = parts.rest();
  event.phase = static_cast<eng::TouchPhase>(phase);
  return readNumber(source, event.source) && readCoordinate(x, event.location.x) &&
         readCoordinate(y, event.location.y) && y.find(':') == std::string_view::npos;
}

template <typename T>
void appendNumber(std::string& out, T value) {
  if constexpr (std::is_floating_point_v<T>) {
    out += eng::formatDecimal(value);
  } else {
    // The longest 64-bit integer needs 20 characters. to_chars writes no terminator, hence the
    // append by range.
    char text[32];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    out.append(text, ec == std::errc() ? end : text);
  }
}

// Any change to this form has to be made in readEvent too, or the other side refuses the whole
// step line.
void appendEvent(std::string& out, const eng::DeliveredInput& e) {
  if (e.isKey) {
    out += 'k';
    appendNumber(out, static_cast<int>(e.key));
    out += e.pressed ? '+' : '-';
    return;
  }
  out += 't';
  out += kPhases[static_cast<size_t>(e.phase)];
  appendNumber(out, e.source);
  out += ':';
  appendNumber(out, e.location.x);  // shortest text that reads back to the same float
  out += ':';
  appendNumber(out, e.location.y);
}

bool parseHello(Tokens& t, Line& line, std::string& why) {
  line.kind = Line::Kind::Hello;
  const std::string_view protocol = t.next(), build = t.next(), simulation = t.next();
  if (!readNumber(protocol, line.protocol) || build.empty() || simulation.empty()) {
    why = "a greeting without protocol, build and simulation";
    return false;
  }
  line.build = build;
  line.simulation = simulation;
  return true;  // later protocols may say more
}

bool parseStart(Tokens& t, Line& line, std::string& why) {
  line.kind = Line::Kind::Start;
  // The seed goes through readNumber and not readStep, so values above kMaxNumber pass. The ||
  // reads the seed before the delay.
  if (!readNumber(t.next(), line.number) || !readNumber(t.next(), line.delay)) {  // any 64-bit seed
    why = "a start without seed and delay";
    return false;
  }
  if (line.delay < kMinDelay || line.delay > kMaxDelay) {
    why = "an input delay of " + std::to_string(line.delay) + " steps";
    return false;
  }
  // The setup is the whole remainder, spaces included, and may be empty.
  line.text = t.rest();
  if (line.text.size() > kMaxSetupBytes) {
    why = "a start setup of " + std::to_string(line.text.size()) + " bytes";
    return false;
  }
  return true;
}

// A step without events is valid: "s 12" gives number 12 and an empty list. Events keep the order
// of the line.
bool parseStep(Tokens& t, Line& line, std::string& why) {
  line.kind = Line::Kind::Step;
  if (!readStep(t.next(), line.number)) {
    why = "a step without its number";
    return false;
  }
  while (!t.done()) {
    const std::string_view token = t.next();
    eng::DeliveredInput event;
    if (!readEvent(token, event)) {
      why = "an input event that does not read: '" + std::string(token.substr(0, 40)) + "'";
      return false;
    }
    // Tested before the push, so exactly kMaxEventsPerStep events pass and the next one fails the
    // line.
    if (line.events.size() == kMaxEventsPerStep) {
      why = "more than " + std::to_string(kMaxEventsPerStep) + " input events in one step";
      return false;
    }
    line.events.push_back(event);
  }
  return true;
}

bool parseRest(std::string_view word, Tokens& t, Line& line, std::string& why) {
  if (word == "ping" || word == "pong") {
    line.kind = word == "ping" ? Line::Kind::Ping : Line::Kind::Pong;
    if (readStep(t.next(), line.number) && t.done()) return true;
    why = "a " + std::string(word) + " without its number";
    return false;
  }
  if (word == "e") {
    line.kind = Line::Kind::Empty;
    // The tests run in this order because both numbers must be read before they can be compared.
    // "e 5 9" and "e 5 5" pass, "e 9 5" does not.
    if (readStep(t.next(), line.number) && readStep(t.next(), line.to) && t.done() &&
        line.number <= line.to)
      return true;
    why = "a heartbeat without its steps";
    return false;
  }
  if (word == "bye") {
    line.kind = Line::Kind::Bye;
    if (!readStep(t.next(), line.number) || !readHash(t.next(), line.hash)) {
      why = "a goodbye without its step and state hash";
      return false;
    }
    // Anything after the hash is the reason given for leaving; it may be empty and may contain
    // spaces.
    line.text = t.rest();
    return true;
  }
  why = "a line this game does not know: '" + std::string(word.substr(0, 40)) + "'";
  return false;
}

bool parseHash(Tokens& t, Line& line, std::string& why) {
  line.kind = Line::Kind::Hash;
  if (readStep(t.next(), line.number) && readHash(t.next(), line.hash) && t.done()) return true;
  why = "a state hash that does not read";
  return false;
}

}  // namespace

// Clears `line` first, so a reused one carries over no events. On false `why` holds the reason and
// `line` may be partly filled, so callers must not use it. The character test precedes the parsers
// because their messages quote pieces of the text. An empty line passes that test and ends as an
// unknown word.
bool parseLine(std::string_view text, Line& line, std::string& why) {
  line = {};
  if (!printable(text)) {
    why = "a line with characters that are not plain text";
    return false;
  }
  Tokens t(text);
  const std::string_view word = t.next();
  if (word == "hello") return parseHello(t, line, why);
  if (word == "start") return parseStart(t, line, why);
  if (word == "s") return parseStep(t, line, why);
  if (word == "h") return parseHash(t, line, why);
  return parseRest(word, t, line, why);
}

// Step 12 with key 65 pressed and released becomes "s 12 k65+ k65-"; without events just "s 12".
std::string formatStep(uint64_t step, const std::vector<eng::DeliveredInput>& events) {
  std::string out = "s ";
  appendNumber(out, step);
  for (const eng::DeliveredInput& e : events) {
    out += ' ';
    appendEvent(out, e);
  }
  return out;
}

std::string formatHash(uint64_t hash) {
  // Sixteen digits and the terminator. The zero padding matters because readHash refuses shorter
  // text: 255 becomes "00000000000000ff".
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

std::string formatLine(const Line& line) {
  std::string out;
  switch (line.kind) {
    case Line::Kind::Hello:
      // Build and simulation must each be non-empty and free of spaces, since parseHello splits
      // there and would put the pieces in the wrong fields.
      out = "hello " + std::to_string(line.protocol) + ' ' + line.build + ' ' + line.simulation;
      break;
    case Line::Kind::Ping:
    case Line::Kind::Pong:
      out = (line.kind == Line::Kind::Ping ? "ping " : "pong ") + std::to_string(line.number);
      break;
    case Line::Kind::Start:
      out = "start " + std::to_string(line.number) + ' ' + std::to_string(line.delay);
      // The separating space is written just when there is text to follow it.
      if (!line.text.empty()) out += ' ' + line.text;
      break;
    case Line::Kind::Step:
      out = formatStep(line.number, line.events);
      break;
    case Line::Kind::Empty:
      out = "e " + std::to_string(line.number) + ' ' + std::to_string(line.to);
      break;
    case Line::Kind::Hash:
      out = "h " + std::to_string(line.number) + ' ' + formatHash(line.hash);
      break;
    case Line::Kind::Bye:
      out = "bye " + std::to_string(line.number) + ' ' + formatHash(line.hash);
      if (!line.text.empty()) out += ' ' + line.text;
      break;
  }
  return out;
}

int chooseDelay(double roundTripSeconds) {
  constexpr double kStepSeconds = 1.0 / 60.0;
  const double oneWay = std::max(0.0, roundTripSeconds) / 2;
  // A round trip of 0.1 s is 0.05 s one way, or 3 steps, and the extra one makes 4. The tiny
  // subtraction keeps a rounding error just above 3 from being lifted to 4 before that step is
  // added.
  const double steps = std::ceil(oneWay / kStepSeconds - 1e-9) + 1;
  // Clamped while still a double, so a huge round trip cannot overflow the conversion to int.
  return static_cast<int>(std::clamp(steps, double(kMinDelay), double(kMaxDelay)));
}

}  // namespace zorvane::online
