// input_script.h: timed input for headless runs. A script is plain text, one
// event a line:
//   <seconds> key down|up <code>                 engine key code
//   <seconds> touch began|moved|ended <id> <x> <y>   x, y fractions of the window, y up
// Blank lines and lines starting with '#' are ignored. Times never go back.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorvane {

struct ScriptEvent {
  enum class Kind { KeyDown, KeyUp, TouchBegan, TouchMoved, TouchEnded };
  double time = 0;  // simulated seconds from the start of the run
  Kind kind = Kind::KeyDown;
  int code = 0;        // key code, or touch id
  float x = 0, y = 0;  // touch position as fractions of the window
};

struct ScriptError {
  int line = 0;
  std::string message;
};

// Parses a whole script; on the first bad line returns its number and why.
// Never throws on any input.
bool parseInputScript(std::string_view text, std::vector<ScriptEvent>& events, ScriptError& error);

// Reads and parses a script file (at most 4 MiB).
bool loadInputScript(const std::string& path, std::vector<ScriptEvent>& events, ScriptError& error);

}  // namespace zorvane
