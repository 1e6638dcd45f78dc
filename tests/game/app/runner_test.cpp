/*
 * Checks in-process the two parsers that stand before a run: one turns input script text into a
 * list of ScriptEvent, the other turns command-line words into RunOptions. The script tests call
 * parseInputScript or loadInputScript directly and read back the events or the ScriptError. The
 * option tests go through the parse helper, where -1 means the options were accepted and 2 means
 * they were refused with a message. Rejections are kept as tables of cases, and each case starts
 * with fresh outputs so that nothing carries over from the one before.
 */
#include <gtest/gtest.h>

#include "game/app/run_options.h"
#include "game/drive/input_script.h"

namespace zorvane {
namespace {

// Seven lines give five events, because the comment and the blank line yield none. Leading spaces,
// a tab as separator, a carriage return before the newline and a last line without a newline must
// all be accepted. Two events may share a time, as the touches at 3.25 do.
TEST(InputScriptTest, ParsesKeysTouchesAndComments) {
  const char* text =
      "# hold D, tap V\n"
      "0 key down 127\n"
      "\n"
      "  3.0\tkey up 127\r\n"
      "3.25 touch began 0 0.5 0.25\n"
      "3.25 touch moved 0 1 0\n"
      "3.5 touch ended 0 0.75 1";
  std::vector<ScriptEvent> events;
  ScriptError error;
  ASSERT_TRUE(parseInputScript(text, events, error)) << error.message;
  // Stops the test here on a wrong count, since the checks below index up to events[4].
  ASSERT_EQ(events.size(), 5u);
  EXPECT_EQ(events[0].kind, ScriptEvent::Kind::KeyDown);
  EXPECT_EQ(events[0].code, 127);
  EXPECT_DOUBLE_EQ(events[1].time, 3.0);
  EXPECT_EQ(events[1].kind, ScriptEvent::Kind::KeyUp);
  EXPECT_EQ(events[2].kind, ScriptEvent::Kind::TouchBegan);
  EXPECT_FLOAT_EQ(events[2].x, 0.5f);
  EXPECT_FLOAT_EQ(events[2].y, 0.25f);
  EXPECT_EQ(events[4].kind, ScriptEvent::Kind::TouchEnded);
}

// `count` key events at `time`: presses and releases of one key in turn.
std::string eventsAt(const std::string& time, int count) {
  std::string lines;
  for (int i = 0; i < count; ++i) lines += time + (i % 2 ? " key up 5\n" : " key down 5\n");
  return lines;
}

TEST(InputScriptTest, ReportsTheFirstBadLineByNumber) {
  const struct {
    std::string text;
    int line;
    const char* says;
  } cases[] = {
      {"0 key down 127\nsoon key up 127\n", 2, "bad time"},
      {"-1 key down 5\n", 1, "bad time"},
      {"nan key down 5\n", 1, "bad time"},
      {"2 key down 5\n1 key up 5\n", 2, "go back"},
      {"0 key press 5\n", 1, "'down' or 'up'"},
      {"0 key down\n", 1, "<code>"},
      {"0 key down 12x\n", 1, "bad key code"},
      {"0 key down 99999\n", 1, "bad key code"},
      {"# ok\n0 touch began 0 1.5 0\n", 2, "fractions"},
      {"0 touch began -1 0 0\n", 1, "bad touch id"},
      {"0 touch tapped 0 0 0\n", 1, "'began'"},
      {"0 mouse down 1\n", 1, "unknown event"},
      {"0\n", 1, "a time and a kind"},
      // Times of one step (the nearest 1/60 s) count together: 1,024 pass.
      {eventsAt("1", 1000) + eventsAt("1.005", 24) + eventsAt("1.02", 1024) + "1.0249 key down 5\n",
       2049, "more than 1024 events in one step (at 1.0249 s)"},
  };
  for (const auto& c : cases) {
    std::vector<ScriptEvent> events;
    ScriptError error;
    EXPECT_FALSE(parseInputScript(c.text, events, error)) << c.text;
    EXPECT_EQ(error.line, c.line) << c.text;
    EXPECT_NE(error.message.find(c.says), std::string::npos) << c.text << " -> " << error.message;
    EXPECT_TRUE(events.empty());
  }
}

TEST(InputScriptTest, MissingFileIsAnErrorNotACrash) {
  std::vector<ScriptEvent> events;
  ScriptError error;
  EXPECT_FALSE(loadInputScript("/nonexistent/script.txt", events, error));
  EXPECT_NE(error.message.find("cannot open"), std::string::npos);
}

// Puts a program name in front, as argv[0] would be. `args` is taken by value, so the insertion
// leaves the caller's case table unchanged.
int parse(std::vector<const char*> args, RunOptions& o, std::string& message) {
  args.insert(args.begin(), "zorvane");
  return parseRunOptions(static_cast<int>(args.size()), args.data(), o, message);
}

// Each --at belongs to the --screenshot before it, so the second picture is b.png at 9 s, within
// the 12.5 s run.
TEST(RunOptionsTest, ReadsTheFightAndRunnerFlags) {
  RunOptions o;
  std::string message;
  ASSERT_EQ(parse({"--headless",   "--fight", "--team",       "ryu,girl", "--stage",      "7",
                   "--difficulty", "4",       "--mode",       "3",        "--seconds",    "12.5",
                   "--seed",       "9",       "--dump",       "-",        "--screenshot", "a.png",
                   "--at",         "1",       "--screenshot", "b.png",    "--at",         "9"},
                  o, message),
            -1)
      << message;
  EXPECT_TRUE(o.headless);
  EXPECT_TRUE(o.fight);
  EXPECT_EQ(o.team, (std::vector<std::string>{"ryu", "girl"}));
  EXPECT_EQ(o.stage, 7);
  EXPECT_EQ(o.difficulty, 4);
  EXPECT_EQ(o.mode, 3);
  EXPECT_DOUBLE_EQ(*o.seconds, 12.5);
  EXPECT_EQ(*o.seed, 9u);
  EXPECT_TRUE(o.dumpToStdout());
  ASSERT_EQ(o.screenshots.size(), 2u);
  EXPECT_EQ(o.screenshots[1].path, "b.png");
  EXPECT_DOUBLE_EQ(o.screenshots[1].at, 9);
}

// One unknown name spoils a whole team even though "ryu" alone is known, a --screenshot needs its
// --at, and an unreadable --input is already refused while parsing.
TEST(RunOptionsTest, BadFlagsAndValuesNameTheFlagAndExitTwo) {
  const struct {
    std::vector<const char*> args;
    const char* names;
  } cases[] = {
      {{"--bogus"}, "--bogus"},
      {{"--stage", "8"}, "--stage"},
      {{"--difficulty", "0"}, "--difficulty"},
      {{"--mode", "1"}, "--mode"},
      {{"--seconds", "-3"}, "--seconds"},
      {{"--seed", "x"}, "--seed"},
      {{"--team", "ryu,bob"}, "--team"},
      {{"--opponent", "zed"}, "--opponent"},
      {{"--screenshot", "a.png"}, "--screenshot"},
      {{"--input", "/no/such/file"}, "--input"},
  };
  for (const auto& c : cases) {
    RunOptions o;
    std::string message;
    EXPECT_EQ(parse(c.args, o, message), 2) << c.args[0];
    EXPECT_NE(message.find(c.names), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
  }
}

// Every number is checked before the run: a value that would hang the run,
// end it at once, wrap or be silently ignored is refused with one line and
// exit 2.
TEST(RunOptionsTest, NumbersOutsideTheirRangeAreRefusedBeforeTheRun) {
  // Rows come in pairs around a limit where there is one: seed 18446744073709551615 (2^64 - 1)
  // passes and the next number is refused; with a 5 s run, --at 5 passes and 6 does not.
  const struct {
    std::vector<const char*> args;
    const char* names;  // empty: accepted
  } cases[] = {
      {{"--seconds", "nan"}, "--seconds"},
      {{"--seconds", "inf"}, "--seconds"},
      {{"--seconds", "1e20"}, "--seconds"},
      {{"--seconds", "1e300"}, "--seconds"},
      {{"--seconds", "-0.5"}, "--seconds"},
      {{"--seconds", "1e14"}, ""},
      {{"--seconds", "0"}, ""},
      {{"--seed", "-5"}, "--seed"},
      {{"--seed", "+5"}, "--seed"},
      {{"--seed", "18446744073709551616"}, "--seed"},
      {{"--seed", "99999999999999999999999"}, "--seed"},
      {{"--seed", "1.5"}, "--seed"},
      {{"--seed", ""}, "--seed"},
      {{"--seed", "18446744073709551615"}, ""},
      {{"--seed", "0"}, ""},
      {{"--seconds", "5", "--screenshot", "a.png", "--at", "6"}, "--at"},
      {{"--seconds", "5", "--screenshot", "a.png", "--at", "5"}, ""},
      {{"--screenshot", "a.png", "--at", "nan"}, "--at"},
      {{"--screenshot", "a.png", "--at", "-1"}, "--at"},
      {{"--headless", "--screenshot", "a.png", "--at", "11"}, "--at"},  // 10 s by default
      {{"--headless", "--screenshot", "a.png", "--at", "10"}, ""},
      {{"--screenshot", "a.png", "--at", "1e300"}, "--at"},
      {{"--stage", "99999999999999999999"}, "--stage"},
      {{"--difficulty", "nan"}, "--difficulty"},
  };
  for (const auto& c : cases) {
    RunOptions o;
    std::string message;
    // The whole command line goes into the failure text, since many rows share the same first
    // flag.
    std::string line;
    for (const char* a : c.args) line += std::string(a) + " ";
    const int status = parse(c.args, o, message);
    if (*c.names == 0) {
      EXPECT_EQ(status, -1) << line << "-> " << message;
      continue;
    }
    EXPECT_EQ(status, 2) << line;
    EXPECT_NE(message.find(c.names), std::string::npos) << line << "-> " << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
  }
  // Acceptance alone would not show that the largest seed survives intact: read through a double,
  // it would round up to 2^64.
  RunOptions o;
  std::string message;
  ASSERT_EQ(parse({"--seed", "18446744073709551615"}, o, message), -1);
  EXPECT_EQ(*o.seed, UINT64_MAX);
}

}  // namespace
}  // namespace zorvane
