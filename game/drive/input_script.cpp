/*
 * Turns a text script of timed keys and touches into a checked list of events. loadInputScript
 * reads the file up to a size limit and hands the text to parseInputScript, which goes line by
 * line, checks the time itself and leaves the rest of the words to parseBody. Problems travel up
 * as a message, empty when all is well, and the parser adds the line number. The first bad line
 * empties the list, so a script is never half accepted.
 */
#include "game/drive/input_script.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>

#include "engine/core/number_text.h"
#include "engine/platform/file_writes.h"
#include "game/record/replay_file.h"

namespace zorvane {
namespace {

// 4 x 1,048,576 = 4,194,304 bytes. The message in loadInputScript spells the limit out, so change
// both together.
constexpr size_t kMaxScriptBytes = 4u << 20;
constexpr int kMaxKeyCode = 1023;
constexpr int kMaxTouchId = 63;

// The words are views into the caller's text, not copies, so they last only as long as it does. A
// carriage return counts as a blank, which lets files with Windows line ends parse.
std::vector<std::string_view> splitWords(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

bool parseNumber(std::string_view word, int& out) {
  const char* end = word.data() + word.size();
  auto [ptr, ec] = std::from_chars(word.data(), end, out);
  // The whole word must be used up: "12x" stops at the x and is refused, and a value too large for
  // an int sets ec.
  return ec == std::errc() && ptr == end;
}

// Times and positions: the engine's own decimal reader, since the floating
// point std::from_chars is missing from some C++ libraries.
bool parseNumber(std::string_view word, double& out) {
  return eng::parseDecimal(word, out);
}
bool parseNumber(std::string_view word, float& out) {
  return eng::parseDecimal(word, out);
}

// Fills `event` from the words after the time; returns an error message or "".
std::string parseBody(const std::vector<std::string_view>& w, ScriptEvent& event) {
  using Kind = ScriptEvent::Kind;
  // Reading w[1] relies on the caller having checked that there are at least two words.
  if (w[1] == "key") {
    if (w.size() != 4) return "a key event is '<seconds> key down|up <code>'";
    if (w[2] == "down")
      event.kind = Kind::KeyDown;
    else if (w[2] == "up")
      event.kind = Kind::KeyUp;
    else
      return "key events are 'down' or 'up', not '" + std::string(w[2]) + "'";
    if (!parseNumber(w[3], event.code) || event.code < 0 || event.code > kMaxKeyCode)
      return "bad key code '" + std::string(w[3]) + "'";
    return "";
  }
  if (w[1] == "touch") {
    if (w.size() != 6) return "a touch event is '<seconds> touch began|moved|ended <id> <x> <y>'";
    if (w[2] == "began")
      event.kind = Kind::TouchBegan;
    else if (w[2] == "moved")
      event.kind = Kind::TouchMoved;
    else if (w[2] == "ended")
      event.kind = Kind::TouchEnded;
    else
      return "touch events are 'began', 'moved' or 'ended', not '" + std::string(w[2]) + "'";
    if (!parseNumber(w[3], event.code) || event.code < 0 || event.code > kMaxTouchId)
      return "bad touch id '" + std::string(w[3]) + "'";
    // Written as negated comparisons so that a NaN, for which every comparison is false, is
    // refused too. 0 and 1 themselves pass.
    if (!parseNumber(w[4], event.x) || !parseNumber(w[5], event.y) || !(event.x >= 0) ||
        !(event.x <= 1) || !(event.y >= 0) || !(event.y <= 1))
      return "touch positions are fractions of the window from 0 to 1";
    return "";
  }
  return "unknown event '" + std::string(w[1]) + "' (expected 'key' or 'touch')";
}

}  // namespace

bool parseInputScript(std::string_view text, std::vector<ScriptEvent>& events, ScriptError& error) {
  events.clear();
  int lineNo = 0;
  double lastTime = 0;
  double lastStep = -1;
  uint64_t inStep = 0;
  size_t pos = 0;
  // With <= an empty text, or one ending in a newline, gives one last empty line, which is
  // skipped. An empty script is thus valid and has no events.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    const auto words = splitWords(line);
    // Skipped lines have already been counted, so error numbers match the file.
    if (words.empty() || words[0].front() == '#') continue;
    ScriptEvent event;
    std::string problem;
    if (words.size() < 2)
      problem = "an event needs a time and a kind";
    else if (!parseNumber(words[0], event.time) || !std::isfinite(event.time) || event.time < 0)
      problem = "bad time '" + std::string(words[0]) + "' (seconds, not negative)";
    else if (event.time < lastTime)
      problem = "times must not go back";
    else
      problem = parseBody(words, event);
    // Times are played at the nearest step of the fixed 60 Hz clock.
    const double step = problem.empty() ? std::floor(event.time * 60 + 0.5) : lastStep;
    // Times never go back, so events of one step are neighbours and a single counter will do. 0.5
    // s and 0.508 s both round to step 30, so the second makes the count 2. The starting -1
    // matches no real step.
    inStep = step == lastStep ? inStep + 1 : 1;
    lastStep = step;
    if (problem.empty() && inStep > kMaxEventsPerStep)
      problem = "more than " + std::to_string(kMaxEventsPerStep) + " events in one step (at " +
                std::string(words[0]) + " s)";
    if (!problem.empty()) {
      error = {lineNo, problem};
      events.clear();
      return false;
    }
    // Compared with < above, so several events may share one time.
    lastTime = event.time;
    events.push_back(event);
  }
  return true;
}

bool loadInputScript(const std::string& path, std::vector<ScriptEvent>& events,
                     ScriptError& error) {
  // Only a regular file, opened without waiting: a named pipe with no
  // writer would block the run before it starts.
  std::string text;
  bool cut = false;
  if (const int failed = eng::readFileStart(path, kMaxScriptBytes, text, cut); failed != 0) {
    error = {0, "cannot open '" + path +
                    "': " + (failed == EINVAL ? "not a regular file" : std::strerror(failed))};
    return false;
  }
  // A cut text is refused, as its tail would be missing and its last line perhaps broken in two.
  if (cut) {
    error = {0, "'" + path + "' is larger than 4 MiB"};
    return false;
  }
  return parseInputScript(text, events, error);
}

}  // namespace zorvane
