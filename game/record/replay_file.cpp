// replay_file.cpp: parsing and writing the replay text. The parser keeps one
// small state per replay: which header items were seen and the last step, so
// a bad file is refused at its first bad line.
#include "game/record/replay_file.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/number_text.h"
#include "engine/input/key_codes.h"
#include "engine/platform/file_writes.h"

namespace zorvane {
namespace {

// Turns replay text into a Replay and back. Reading runs from loadReplay through parseReplay,
// which cuts the text into lines of words, to parseLine, which sorts them into header items,
// events, checks and the end, with ParseState carrying what must hold across lines. The line
// parsers return an empty string for success and otherwise the reason, which parseReplay joins to
// a line number. Writing runs through formatReplay. formatHeader serves both directions, since the
// sum is a hash of its text, so a new header item has to be added to parser and formatter
// together.
constexpr size_t kMaxReplayBytes = 16u << 20;
constexpr int kMaxKeyCode = 1023;
constexpr int kMaxTeam = 7;
// Global and pack lines are the header items that may repeat, so they are limited by count (see
// kMaxPackLines) where the others have a seen flag.
constexpr size_t kMaxGlobals = 256;
constexpr size_t kMaxWordBytes = 99;  // identifiers and values fit the game's name buffers
// A step count no run reaches (about 580 years at 60 Hz), so sums never overflow.
constexpr uint64_t kMaxStep = uint64_t(1) << 40;
constexpr double kMaxFadeSeconds = 60;
constexpr float kMaxCoordinate = 1e6f;
constexpr size_t kMaxPackLines = 32;
constexpr size_t kMaxHeldTouches = 32;  // far beyond any hands

using Words = std::vector<std::string_view>;

// The words are views into the caller's text, which has to outlive them. A carriage return counts
// as a blank, so lines ending in CRLF read the same: "seed  7\r" gives "seed" and "7". A blank
// line gives an empty list.
Words splitWords(std::string_view line) {
  Words words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    const size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    // After trailing blanks both loops stop at the end of the line with i equal to start, and no
    // empty word is stored.
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

template <class T>
bool parseNumber(std::string_view word, T& out, int base = 10) {
  const char* end = word.data() + word.size();
  if constexpr (std::is_integral_v<T>) {
    // The whole word has to be used up: "12x" stops at the x and is refused. from_chars takes no
    // leading plus or blank, and no minus for an unsigned type, so "-1" never reads as a step.
    const std::from_chars_result r = std::from_chars(word.data(), end, out, base);
    return r.ec == std::errc() && r.ptr == end;
  } else {
    return eng::parseDecimal(word, out);  // the same on every C++ library
  }
}

bool parseStep(std::string_view word, uint64_t& step) {
  return parseNumber(word, step) && step <= kMaxStep;
}

bool parseHash(std::string_view word, uint64_t& hash) {
  // Sixteen hex digits fill 64 bits exactly, so the value cannot overflow, and the fixed width
  // matches the zero padding of appendHex.
  return word.size() == 16 && parseNumber(word, hash, 16);
}

bool isPlainWord(std::string_view word) {
  // The range 0x21 to 0x7e is printable ASCII without the space, so an accepted word stays one
  // word when it is written out and split again.
  if (word.empty() || word.size() > kMaxWordBytes) return false;
  for (const char c : word)
    if (static_cast<unsigned char>(c) < 0x21 || static_cast<unsigned char>(c) > 0x7e) return false;
  return true;
}

// "~" stands for an empty value.
std::string_view unTilde(std::string_view word) {
  // Lines are split at blanks, so an empty value would vanish and change the word count. orTilde
  // writes the mark that is taken back here.
  return word == "~" ? std::string_view{} : word;
}

std::string quoted(std::string_view word) {
  // Cutting at 40 bytes keeps an error message short even when the bad word is a huge run of
  // bytes.
  return "'" + std::string(word.substr(0, 40)) + (word.size() > 40 ? "...'" : "'");
}

std::string str(std::string_view word) {
  return std::string(word);
}

// Which one-time items were seen, and the order rules across lines.
struct ParseState {
  // A flag goes up when its line is met, before the line's content is checked, and a second such
  // line is refused. missingItem tests the required ones at the end.
  bool magic = false, build = false, seed = false, random = false, randomAfter = false,
       fight = false, start = false, held = false, heldTouches = false, savesLeft = false,
       leadIn = false, sum = false, end = false;
  int format = 0;
  uint64_t lastStep = 0;
  uint64_t sumValue = 0;
  int sumLine = 0;
  uint64_t eventStep = 0, eventsInLastStep = 0;  // the last event's step, and its events so far
};

// Counts an event at `step` (already in order); an error past the cap.
std::string countEvent(uint64_t step, ParseState& s) {
  // Relies on takeStep having refused steps that go back, or a step's count could start over.
  // Events at steps 5, 5 and 6 count 1, 2 and 1. The initial eventStep of 0 matches no event,
  // because events come after the start step.
  s.eventsInLastStep = step == s.eventStep ? s.eventsInLastStep + 1 : 1;
  s.eventStep = step;
  if (s.eventsInLastStep > kMaxEventsPerStep)
    return "more than " + std::to_string(kMaxEventsPerStep) + " events in step " +
           std::to_string(step);
  return "";
}

// A key as a code, a name, or a code and its name; "" when it reads, else why not.
std::string parseKey(std::string_view word, std::string_view name, bool hasName, int& code) {
  // A word that reads as a number is taken as a code. When a name comes with it, the two must
  // agree in this build's key table, so a code that now means another key is refused instead of
  // being played.
  if (parseNumber(word, code)) {
    if (code < 0 || code > kMaxKeyCode) return "bad key code " + quoted(word);
    if (hasName && eng::keyName(static_cast<eng::KeyCode>(code)) != name)
      return "key code " + quoted(word) + " is not the key " + quoted(name);
    return "";
  }
  if (hasName) return "bad key code " + quoted(word);
  const eng::KeyCode key = eng::keyFromName(word);
  if (key == eng::KeyCode::None) return "bad key code or name " + quoted(word);
  code = static_cast<int>(key);
  return "";
}

std::string parseFight(const Words& w, Replay& r) {
  // The six words include "fight" itself. 'fight 3 2 1 ~ a,b' gives stage 3, difficulty 2, mode 1,
  // an empty opponent and a team of "a" and "b".
  if (w.size() != 6) return "a fight line is 'fight <stage> <difficulty> <mode> <opponent> <team>'";
  if (!parseNumber(w[1], r.stage) || r.stage < 1 || r.stage > 7)
    return "the stage is 1 to 7, not " + quoted(w[1]);
  if (!parseNumber(w[2], r.difficulty) || r.difficulty < 1 || r.difficulty > 4)
    return "the difficulty is 1 to 4, not " + quoted(w[2]);
  if (!parseNumber(w[3], r.mode) || r.mode < 1 || r.mode > 3)
    return "the mode is 1 to 3, not " + quoted(w[3]);
  if (!isPlainWord(w[4])) return "bad opponent " + quoted(w[4]);
  r.opponent = str(unTilde(w[4]));
  r.team.clear();
  const std::string_view team = unTilde(w[5]);
  if (!team.empty() && !isPlainWord(team)) return "bad team " + quoted(w[5]);
  size_t pos = 0;
  // pos may equal the size so that a trailing comma is noticed: for "a," it moves to 2, the size,
  // and one more pass finds an empty entry. For "a,b" it goes 0, 2, 4 and stops beyond the size of
  // 3.
  while (!team.empty() && pos <= team.size()) {
    size_t comma = team.find(',', pos);
    if (comma == std::string_view::npos) comma = team.size();
    if (comma == pos) return "the team list has an empty entry";
    if (r.team.size() == kMaxTeam) return "a team has at most 7 fighters";
    r.team.push_back(str(team.substr(pos, comma - pos)));
    pos = comma + 1;
  }
  return "";
}

std::string parseStart(const Words& w, Replay& r) {
  if (w.size() < 3 || !parseStep(w[1], r.startStep))
    return "a start line is 'start <step> launch' or 'start <step> fade <seconds>'";
  if (w[2] == "launch" && w.size() == 3) {
    if (r.startStep != 0) return "a fight built at launch starts at step 0";
    r.launch = true;
    r.fadeSeconds = 0;
    return "";
  }
  if (w[2] == "fade" && w.size() == 4) {
    r.launch = false;
    // The player resumes the clock one step before the building step.
    if (r.startStep == 0) return "a fight faded in starts after step 0";
    // NaN would pass both range comparisons, since each is false for it, so isfinite is needed as
    // well.
    if (!parseNumber(w[3], r.fadeSeconds) || !std::isfinite(r.fadeSeconds) || r.fadeSeconds < 0 ||
        r.fadeSeconds > kMaxFadeSeconds)
      return "the fade lasts 0 to 60 seconds, not " + quoted(w[3]);
    return "";
  }
  return "a start line is 'start <step> launch' or 'start <step> fade <seconds>'";
}

std::string parseHeld(const Words& w, Replay& r) {
  // A line with only the word "held" is accepted and leaves the list empty, which formatHeader
  // treats like having no such line.
  r.heldKeys.clear();
  for (size_t i = 1; i < w.size(); ++i) {
    int code = 0;
    if (const std::string problem = parseKey(w[i], {}, false, code); !problem.empty())
      return "held: " + problem;
    r.heldKeys.push_back(code);
  }
  return "";
}

// Groups of five words: source, id, x, y, free or swallowed; no source or id twice.
std::string parseHeldTouches(const Words& w, Replay& r) {
  // One word names the item and five describe each touch: 11 words are two touches, 12 are
  // refused.
  if (w.size() < 6 || (w.size() - 1) % 5 != 0)
    return "a held-touches line is 'held-touches <source> <id> <x> <y> free|swallowed ...'";
  if ((w.size() - 1) / 5 > kMaxHeldTouches)
    return "at most " + std::to_string(kMaxHeldTouches) + " held touches";
  r.heldTouches.clear();
  for (size_t i = 1; i < w.size(); i += 5) {
    ReplayHeldTouch t;
    if (!parseNumber(w[i], t.source)) return "held-touches: bad touch source " + quoted(w[i]);
    if (!parseNumber(w[i + 1], t.id) || t.id < 0 || t.id >= static_cast<int>(kMaxHeldTouches))
      return "held-touches: bad touch id " + quoted(w[i + 1]);
    // The comparisons are negated on purpose: NaN <= limit is false, so NaN is refused along with
    // coordinates that are too large.
    if (!parseNumber(w[i + 2], t.x) || !parseNumber(w[i + 3], t.y) ||
        !(std::fabs(t.x) <= kMaxCoordinate) || !(std::fabs(t.y) <= kMaxCoordinate))
      return "held-touches: bad touch position " + quoted(w[i + 2]) + " " + quoted(w[i + 3]);
    if (w[i + 4] != "free" && w[i + 4] != "swallowed")
      return "held-touches: a touch is 'free' or 'swallowed', not " + quoted(w[i + 4]);
    t.swallowed = w[i + 4] == "swallowed";
    for (const ReplayHeldTouch& other : r.heldTouches)
      if (other.source == t.source || other.id == t.id)
        return "held-touches: two touches with the source " + quoted(w[i]) + " or the id " +
               quoted(w[i + 1]);
    r.heldTouches.push_back(t);
  }
  return "";
}

// Receives the lines whose first word is not a number, apart from the first line, checks and the
// end. Different items may come in any order, as each fills its own part of the Replay.
std::string parseHeader(const Words& w, ParseState& s, Replay& r) {
  const std::string_view item = w[0];
  if (item == "build") {
    if (s.build) return "a second 'build' line";
    s.build = true;
    if (w.size() != 2 || !isPlainWord(w[1])) return "a build line is 'build <name>'";
    r.build = str(w[1]);
    return "";
  }
  if (item == "seed") {
    if (s.seed) return "a second 'seed' line";
    s.seed = true;
    if (w.size() != 2 || !parseNumber(w[1], r.seed)) return "a seed line is 'seed <decimal>'";
    return "";
  }
  if (item == "random" || item == "random-after") {
    // Both lines share this branch; the two references pick which flag and which four words it
    // fills.
    bool& seen = item == "random" ? s.random : s.randomAfter;
    auto& state = item == "random" ? r.random : r.randomAfter;
    if (seen) return "a second '" + str(item) + "' line";
    seen = true;
    if (w.size() != 5) return "a " + str(item) + " line holds four 16-digit hex words";
    for (size_t i = 0; i < 4; ++i)
      if (!parseHash(w[i + 1], state[i])) return "bad random word " + quoted(w[i + 1]);
    if ((state[0] | state[1] | state[2] | state[3]) == 0)
      return "the random state is never all zero";
    return "";
  }
  if (item == "fight") {
    if (s.fight) return "a second 'fight' line";
    s.fight = true;
    return parseFight(w, r);
  }
  if (item == "start") {
    if (s.start) return "a second 'start' line";
    s.start = true;
    std::string problem = parseStart(w, r);
    // Gives takeStep its starting point, so the first event or check is ordered against the start
    // step.
    s.lastStep = r.startStep;
    return problem;
  }
  if (item == "held") {
    if (s.held) return "a second 'held' line";
    s.held = true;
    return parseHeld(w, r);
  }
  if (item == "held-touches") {
    if (s.heldTouches) return "a second 'held-touches' line";
    s.heldTouches = true;
    // A newer item in a file that declares an older format is refused, so the first line stays a
    // true statement of which reader the file needs.
    if (s.format < 3) return "a held-touches line needs replay format 3";
    return parseHeldTouches(w, r);
  }
  if (item == "saves-left") {
    if (s.savesLeft) return "a second 'saves-left' line";
    s.savesLeft = true;
    // Read as unsigned so that a minus sign is refused: formatHeader takes a negative savesLeft to
    // mean that there is no such line.
    uint64_t left = 0;
    if (w.size() != 2 || !parseNumber(w[1], left) || left > 99)
      return "a saves-left line is 'saves-left <0 to 99>'";
    r.savesLeft = static_cast<int>(left);
    return "";
  }
  if (item == "lead-in") {
    if (s.leadIn) return "a second 'lead-in' line";
    s.leadIn = true;
    if (s.format < 4) return "a lead-in line needs replay format 4";
    if (w.size() != 2 || !isPlainWord(w[1])) return "a lead-in line is 'lead-in <scene name>'";
    r.leadIn = str(w[1]);
    return "";
  }
  if (item == "pack") {
    if (w.size() != 3 || !isPlainWord(w[1])) return "a pack line is 'pack <folder> <16 hex>'";
    uint64_t hash = 0;
    if (!parseHash(w[2], hash)) return "bad pack hash " + quoted(w[2]);
    if (r.pack.size() == kMaxPackLines) return "too many pack lines";
    r.pack.emplace_back(str(w[1]), hash);
    return "";
  }
  if (item == "sum") {
    if (s.sum) return "a second 'sum' line";
    s.sum = true;
    // The value is only kept here. parseReplay compares it after the last line, because header
    // items that count towards the sum may still follow.
    if (w.size() != 2 || !parseHash(w[1], s.sumValue)) return "a sum line is 'sum <16 hex>'";
    return "";
  }
  if (item == "global") {
    if (w.size() != 3 || !isPlainWord(w[1]) || !isPlainWord(w[2]))
      return "a global line is 'global <name> <value>'";
    if (r.globals.size() == kMaxGlobals) return "too many global lines";
    // "~" passes as a plain word, so an empty value is legal; the name gets no such treatment.
    r.globals.emplace_back(str(w[1]), str(unTilde(w[2])));
    return "";
  }
  return "unknown line " + quoted(item);
}

std::string parseEventBody(const Words& w, ReplayEvent& e) {
  using Kind = ReplayEvent::Kind;
  if (w[1] == "key") {
    if (w.size() != 4 && w.size() != 5)
      return "a key event is '<step> key down|up <code> <name>' (or code or name alone)";
    if (w[2] == "down")
      e.kind = Kind::KeyDown;
    else if (w[2] == "up")
      e.kind = Kind::KeyUp;
    else
      return "key events are 'down' or 'up', not " + quoted(w[2]);
    // With four words, w[3] may be a code or a name; with five, it must be a code and w[4] the
    // name that belongs to it.
    return parseKey(w[3], w.size() == 5 ? w[4] : std::string_view{}, w.size() == 5, e.code);
  }
  if (w[1] == "touch") {
    if (w.size() != 6) return "a touch event is '<step> touch <phase> <source> <x> <y>'";
    if (w[2] == "began")
      e.kind = Kind::TouchBegan;
    else if (w[2] == "moved")
      e.kind = Kind::TouchMoved;
    else if (w[2] == "ended")
      e.kind = Kind::TouchEnded;
    else if (w[2] == "cancelled")
      e.kind = Kind::TouchCancelled;
    else
      return "touch phases are began, moved, ended or cancelled, not " + quoted(w[2]);
    if (!parseNumber(w[3], e.source)) return "bad touch source " + quoted(w[3]);
    if (!parseNumber(w[4], e.x) || !parseNumber(w[5], e.y) || !(std::fabs(e.x) <= kMaxCoordinate) ||
        !(std::fabs(e.y) <= kMaxCoordinate))
      return "bad touch position " + quoted(w[4]) + " " + quoted(w[5]);
    return "";
  }
  return "unknown event " + quoted(w[1]) + " (expected 'key' or 'touch')";
}

// Steps never go back and all come after the fight's start.
std::string takeStep(uint64_t step, ParseState& s, const Replay& r) {
  // With a start step of 10, step 10 is refused, while 11 and a second 11 are accepted. Events,
  // checks and the end all pass through here, so the lists come out in step order and the end step
  // is not below any of them.
  if (!s.start) return "an event or check before the 'start' line";
  if (step <= r.startStep) return "steps come after the start step";
  if (step < s.lastStep) return "steps must not go back";
  s.lastStep = step;
  return "";
}

std::string parseLine(const Words& w, ParseState& s, Replay& r, int lineNo) {
  if (s.end) return "nothing may follow the 'end' line";
  // The first line that is neither blank nor a comment must name the format, because parseHeader
  // tests s.format for later items.
  if (!s.magic) {
    int& format = s.format;
    if (w.size() != 2 || w[0] != "zorvane-replay") return "not a replay: no 'zorvane-replay' line";
    if (!parseNumber(w[1], format) || format < 1 || format > kReplayFormat)
      return "replay format " + quoted(w[1]) + " is not known to this build (it reads 1 to 4)";
    s.magic = true;
    return "";
  }
  // parseHeader is not given the line number, so it is noted here for the mismatch error in
  // parseReplay.
  if (w[0] == "sum") s.sumLine = lineNo;
  uint64_t step = 0;
  if (w[0] == "check" || w[0] == "end") {
    ReplayCheck check;
    if (w.size() != 3 || !parseStep(w[1], check.step) || !parseHash(w[2], check.hash))
      return "a " + str(w[0]) + " line is '" + str(w[0]) + " <step> <16 hex digits>'";
    if (std::string problem = takeStep(check.step, s, r); !problem.empty()) return problem;
    if (w[0] == "check") {
      r.checks.push_back(check);
      return "";
    }
    s.end = true;
    r.endStep = check.step;
    r.endHash = check.hash;
    return "";
  }
  // The first word decides: a number starts an event, anything else is a header item. A number too
  // large for 64 bits does not read either and ends as an unknown line, while one that reads but
  // exceeds kMaxStep is refused below.
  if (!parseNumber(w[0], step)) return parseHeader(w, s, r);
  if (w.size() < 2) return "an event needs a step and a kind";
  if (step > kMaxStep) return "bad step " + quoted(w[0]);
  ReplayEvent event;
  event.step = step;
  if (std::string problem = parseEventBody(w, event); !problem.empty()) return problem;
  if (std::string problem = takeStep(step, s, r); !problem.empty()) return problem;
  // Has to follow takeStep, whose order check the counting depends on.
  if (std::string problem = countEvent(step, s); !problem.empty()) return problem;
  r.events.push_back(event);
  return "";
}

// What is not tested here is optional: held, held-touches, saves-left, lead-in, global, pack and
// sum lines may all be absent.
std::string missingItem(const ParseState& s) {
  if (!s.magic) return "the file is empty";
  if (!s.build) return "no 'build' line";
  if (!s.seed) return "no 'seed' line";
  if (!s.random) return "no 'random' line";
  if (!s.randomAfter) return "no 'random-after' line";
  if (!s.fight) return "no 'fight' line";
  if (!s.start) return "no 'start' line";
  if (!s.end) return "no 'end' line: the recording was cut short";
  return "";
}

void appendHex(std::string& out, uint64_t value) {
  // Sixteen digits and the terminating null. The cast is needed because uint64_t is a different
  // type on some platforms, while %llx expects unsigned long long.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  out += text;
}

template <class T>
void appendNumber(std::string& out, T value) {
  if constexpr (std::is_integral_v<T>) {
    // A 64-bit integer takes at most 20 characters with its sign, so 32 bytes are enough; on an
    // error nothing would be appended.
    char text[32];
    auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    out.append(text, ec == std::errc() ? end : text);
  } else {
    out += eng::formatDecimal(value);
  }
}

const char* kindWords(ReplayEvent::Kind kind) {
  // These words must match the ones parseEventBody reads, and the trailing blank parts them from
  // the code or source. Without a default label, a compiler can warn about a new kind that is not
  // handled.
  switch (kind) {
    case ReplayEvent::Kind::KeyDown:
      return "key down ";
    case ReplayEvent::Kind::KeyUp:
      return "key up ";
    case ReplayEvent::Kind::TouchBegan:
      return "touch began ";
    case ReplayEvent::Kind::TouchMoved:
      return "touch moved ";
    case ReplayEvent::Kind::TouchEnded:
      return "touch ended ";
    case ReplayEvent::Kind::TouchCancelled:
      return "touch cancelled ";
  }
  return "";
}

// A key's code, then its name when it has one; or only the name (held keys).
void appendKey(std::string& out, int code, bool withCode) {
  const std::string_view name = eng::keyName(static_cast<eng::KeyCode>(code));
  // A key without a name is written as its code even when only the name was asked for, or the held
  // key would be lost.
  if (withCode || name.empty()) appendNumber(out, code);
  if (!name.empty()) {
    if (withCode) out += ' ';
    out += name;
  }
}

std::string orTilde(std::string_view value) {
  return value.empty() ? "~" : std::string(value);
}

}  // namespace

bool parseReplay(std::string_view text, Replay& replay, ReplayError& error) {
  // Starting from a fresh Replay keeps old contents from mixing in, and each failing return resets
  // it again, so the caller does not get a half-read one.
  replay = Replay{};
  ParseState state;
  int lineNo = 0;
  size_t pos = 0;
  // Reaching pos == size is allowed, so a final newline yields one more empty line, which is
  // skipped. In "a\nb" the lines start at 0 and 2, then pos becomes 4, beyond the size of 3, and
  // the loop ends.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    const Words words = splitWords(line);
    // Skipped lines have already been counted, so the reported number is the line's place in the
    // file. Testing for no words first also makes words[0] valid.
    if (words.empty() || words[0].front() == '#') continue;
    if (std::string problem = parseLine(words, state, replay, lineNo); !problem.empty()) {
      error = {lineNo, problem};
      replay = Replay{};
      return false;
    }
  }
  if (std::string problem = missingItem(state); !problem.empty()) {
    error = {0, problem};
    replay = Replay{};
    return false;
  }
  // The sum is worked out from the parsed values, not from the file's text, so comments, spacing
  // and the order of different items do not change it. The build line, events and checks are not
  // part of it. Without a sum line nothing is compared.
  if (state.sum && state.sumValue != replayHeaderSum(replay)) {
    error = {state.sumLine,
             "the seed, random, random-after, fight, start, held, held-touches, saves-left, "
             "lead-in, global or pack lines were edited after the fight was recorded: they do not "
             "add up "
             "to the sum line"};
    replay = Replay{};
    return false;
  }
  return true;
}

// Returns the line without a newline, its words in the order parseEventBody expects: step, kind,
// phase, then code and name for a key, or source, x and y for a touch.
std::string formatReplayEvent(const ReplayEvent& e) {
  std::string out;
  appendNumber(out, e.step);
  out += ' ';
  out += kindWords(e.kind);
  if (e.isKey()) {
    appendKey(out, e.code, true);
    return out;
  }
  appendNumber(out, e.source);
  out += ' ';
  appendNumber(out, e.x);
  out += ' ';
  appendNumber(out, e.y);
  return out;
}

namespace {

// The lines from seed to the last pack line, which the sum line adds up.
std::string formatHeader(const Replay& r) {
  // replayHeaderSum hashes this text, so changing a word, the order or a number's form makes the
  // sums of existing recordings fail. Optional items write nothing when unset, which keeps the sum
  // of a recording that lacks them unchanged.
  std::string out = "seed ";
  appendNumber(out, r.seed);
  out += "\nrandom";
  for (const uint64_t word : r.random) {
    out += ' ';
    appendHex(out, word);
  }
  out += "\nrandom-after";
  for (const uint64_t word : r.randomAfter) {
    out += ' ';
    appendHex(out, word);
  }
  out += "\nfight ";
  for (const int n : {r.stage, r.difficulty, r.mode}) {
    appendNumber(out, n);
    out += ' ';
  }
  out += orTilde(r.opponent) + ' ';
  std::string team;
  // The comma goes in front of every entry but the first, as parseFight refuses empty entries.
  for (const auto& id : r.team) team += (team.empty() ? "" : ",") + id;
  out += orTilde(team) + "\nstart ";
  appendNumber(out, r.startStep);
  if (r.launch) {
    out += " launch\n";
  } else {
    out += " fade ";
    appendNumber(out, r.fadeSeconds);
    out += '\n';
  }
  if (!r.heldKeys.empty()) {
    out += "held";
    for (const int code : r.heldKeys) {
      out += ' ';
      appendKey(out, code, false);
    }
    out += '\n';
  }
  if (!r.heldTouches.empty()) {
    out += "held-touches";
    for (const ReplayHeldTouch& t : r.heldTouches) {
      out += ' ';
      appendNumber(out, t.source);
      out += ' ';
      appendNumber(out, t.id);
      out += ' ';
      appendNumber(out, t.x);
      out += ' ';
      appendNumber(out, t.y);
      out += t.swallowed ? " swallowed" : " free";
    }
    out += '\n';
  }
  if (r.savesLeft >= 0) {
    out += "saves-left ";
    appendNumber(out, r.savesLeft);
    out += '\n';
  }
  if (!r.leadIn.empty()) out += "lead-in " + r.leadIn + '\n';
  for (const auto& [name, value] : r.globals) out += "global " + name + ' ' + orTilde(value) + '\n';
  for (const auto& [folder, hash] : r.pack) {
    out += "pack " + folder + ' ';
    appendHex(out, hash);
    out += '\n';
  }
  return out;
}

}  // namespace

uint64_t replayHeaderSum(const Replay& r) {
  // FNV-1a, 64 bits.
  uint64_t h = 0xcbf29ce484222325ull;
  // The cast keeps a byte above 127 from being sign-extended into the upper bits of h. The
  // multiplication wraps modulo 2^64, as unsigned arithmetic does.
  for (const char c : formatHeader(r)) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001b3ull;
  }
  return h;
}

std::string formatReplay(const Replay& r) {
  // Format 2 readers know every line but held-touches and lead-in: only a
  // fight that began under a finger needs format 3, and only a recording
  // that ends inside its opening fade format 4.
  const char* format = !r.leadIn.empty() ? "4" : !r.heldTouches.empty() ? "3" : "2";
  std::string out = std::string("zorvane-replay ") + format + "\nbuild " + orTilde(r.build) + '\n' +
                    formatHeader(r) + "sum ";
  appendHex(out, replayHeaderSum(r));
  out += '\n';
  // Events and checks interleaved by step, checks after the events of their step.
  size_t c = 0;
  // A merge of two lists that must each be in step order. With events at 5, 5 and 8 and checks at
  // 5 and 10, the check at 5 is written just before the event at 8, and the one at 10 is left to
  // the loop below.
  for (const ReplayEvent& e : r.events) {
    for (; c < r.checks.size() && r.checks[c].step < e.step; ++c) {
      out += "check ";
      appendNumber(out, r.checks[c].step);
      out += ' ';
      appendHex(out, r.checks[c].hash);
      out += '\n';
    }
    out += formatReplayEvent(e) + '\n';
  }
  for (; c < r.checks.size(); ++c) {
    out += "check ";
    appendNumber(out, r.checks[c].step);
    out += ' ';
    appendHex(out, r.checks[c].hash);
    out += '\n';
  }
  // Has to be last: parseLine refuses any item after it, and missingItem takes its absence to mean
  // a recording cut short.
  out += "end ";
  appendNumber(out, r.endStep);
  out += ' ';
  appendHex(out, r.endHash);
  out += '\n';
  return out;
}

bool loadReplay(const std::string& path, Replay& replay, ReplayError& error) {
  // Only a regular file, opened without waiting: a named pipe with no
  // writer would block the run before it starts.
  std::string text;
  bool cut = false;
  // A result other than 0 is treated as an errno value; EINVAL gets its own wording because
  // strerror's text would not tell the user what is wrong with the path.
  if (const int failed = eng::readFileStart(path, kMaxReplayBytes, text, cut); failed != 0) {
    error = {0, "cannot open '" + path +
                    "': " + (failed == EINVAL ? "not a regular file" : std::strerror(failed))};
    return false;
  }
  // Refused before parsing, since a text cut at the limit could end in half a line. This return
  // and the one above leave replay as the caller passed it.
  if (cut) {
    error = {0, "'" + path + "' is larger than 16 MiB"};
    return false;
  }
  return parseReplay(text, replay, error);
}

}  // namespace zorvane
