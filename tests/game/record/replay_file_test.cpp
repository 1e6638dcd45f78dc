/*
 * Checks the text form of a replay in both directions: parseReplay turns text into a Replay or a
 * ReplayError, and formatReplay turns a Replay back into text. The accepting tests parse a text,
 * often change the Replay, format it, parse the result again and compare the two. The refusing
 * tests look at the line number and at a fragment of the message, so they depend on the wording of
 * the parser's errors. The format number that formatReplay writes follows from what the Replay
 * holds, and the sum line it adds is what later exposes an edited header.
 */
#include "game/record/replay_file.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zorvane {
namespace {

// A format 1 text without a sum line, so it can be changed by hand without being refused for its
// sum. It mixes in a comment, a blank line and one CRLF ending, and uses ~ for an empty opponent
// and an empty global value.
const char* const kGood =
    "zorvane-replay 1\n"
    "# recorded by a test\n"
    "build 0.1.0+abc\n"
    "seed 42\n"
    "random 0000000000000001 00000000000000ff 0123456789abcdef fedcba9876543210\n"
    "random-after 0000000000000002 00000000000000ff 0123456789abcdef fedcba9876543210\n"
    "fight 3 2 2 ~ ryu,girl,krio\n"
    "start 700 fade 0.5\n"
    "held 59 124\n"
    "global comeHere 1\n"
    "global player2 ~\n"
    "701 key down 127\n"
    "\n"
    "705 touch began 3 640.5 360.25\r\n"
    "705 touch cancelled -2 0 0\n"
    "check 705 00000000deadbeef\n"
    "900 key up 127\n"
    "end 1000 0123456789abcdef\n";

// Whether the message of an edited header names `line` among the lines the
// sum covers, as the player reads it.
bool namesLine(const std::string& message, const std::string& line) {
  // The space in front and the comma or space behind make this a whole-word match: "
  // random-after," does not count as naming "random", nor "held-touches" as naming "held".
  return message.find(' ' + line + ',') != std::string::npos ||
         message.find(' ' + line + ' ') != std::string::npos;
}

TEST(ReplayFileTest, ReadsEveryItemAndWritesItBackUnchanged) {
  Replay r;
  ReplayError error;
  ASSERT_TRUE(parseReplay(kGood, r, error)) << error.line << ": " << error.message;
  EXPECT_EQ(r.build, "0.1.0+abc");
  EXPECT_EQ(r.seed, 42u);
  EXPECT_EQ(r.random[1], 0xffu);
  EXPECT_EQ(r.stage, 3);
  EXPECT_EQ(r.difficulty, 2);
  EXPECT_TRUE(r.opponent.empty());
  EXPECT_EQ(r.team, (std::vector<std::string>{"ryu", "girl", "krio"}));
  EXPECT_FALSE(r.launch);
  EXPECT_EQ(r.startStep, 700u);
  EXPECT_DOUBLE_EQ(r.fadeSeconds, 0.5);
  EXPECT_EQ(r.heldKeys, (std::vector<int>{59, 124}));
  ASSERT_EQ(r.globals.size(), 2u);
  EXPECT_EQ(r.globals[1].second, "");
  // Four events come from steps 701, 705, 705 and 900. The check line at 705 goes into r.checks
  // instead.
  ASSERT_EQ(r.events.size(), 4u);
  EXPECT_EQ(r.events[1].kind, ReplayEvent::Kind::TouchBegan);
  EXPECT_EQ(r.events[1].source, 3);
  EXPECT_FLOAT_EQ(r.events[1].x, 640.5f);
  EXPECT_EQ(r.events[2].kind, ReplayEvent::Kind::TouchCancelled);
  ASSERT_EQ(r.checks.size(), 1u);
  EXPECT_EQ(r.checks[0].hash, 0xdeadbeefu);
  EXPECT_EQ(r.endStep, 1000u);

  // Written and read again, nothing changes (floats keep every bit).
  r.events[1].x = 0.1f + 0.2f;
  const std::string text = formatReplay(r);
  Replay again;
  ASSERT_TRUE(parseReplay(text, again, error)) << error.message << "\n" << text;
  // Comparing the texts covers whatever formatReplay writes, without listing the fields here.
  EXPECT_EQ(formatReplay(again), text);
  // Compared with the original value, because the texts alone would not show a loss: a float
  // rounded by the first formatReplay would be written the same way by the second.
  EXPECT_EQ(again.events[1].x, r.events[1].x);
}

// `count` key events at `step`: presses and releases of one key in turn.
std::string eventsAt(int step, int count) {
  std::string lines;
  // Even i presses and odd i releases, so a count of 3 gives down, up, down, and an even count
  // leaves the key up.
  for (int i = 0; i < count; ++i)
    lines += std::to_string(step) + (i % 2 ? " key up 5\n" : " key down 5\n");
  return lines;
}

TEST(ReplayFileTest, ReportsTheFirstBadLineByNumber) {
  const std::string head =
      "zorvane-replay 1\nbuild b\nseed 1\nrandom 0000000000000001 0000000000000000 "
      "0000000000000000 0000000000000000\nrandom-after 0000000000000001 0000000000000000 "
      "0000000000000000 0000000000000000\nfight 1 1 2 ~ ryu\nstart 10 fade 0.5\n";
  const struct {
    std::string text;
    int line;
    const char* says;
  } cases[] = {
      {"", 0, "empty"},
      {"hello\n", 1, "not a replay"},
      {"zorvane-replay 5\n", 1, "format"},
      {"zorvane-replay 0\n", 1, "format"},
      {"zorvane-replay 1\nstart 0 fade 0.5\n", 2, "after step 0"},
      {head + "12 key down 127 A\n", 8, "is not the key 'A'"},
      {head + "12 key down Foo\n", 8, "key code or name"},
      {head + "12 key down A D\n", 8, "bad key code"},
      {head + "pack images 12\n", 8, "pack hash"},
      {head + "sum 1 2\n", 8, "sum line"},
      {"zorvane-replay 1\nbuild a b\n", 2, "build"},
      {"zorvane-replay 1\nseed -4\n", 2, "seed"},
      {"zorvane-replay 1\nrandom 0 0 0 0\n", 2, "random word"},
      {"zorvane-replay 1\nrandom 0000000000000000 0000000000000000 0000000000000000 "
       "0000000000000000\n",
       2, "all zero"},
      {"zorvane-replay 1\nfight 8 1 2 ~ ryu\n", 2, "stage"},
      {"zorvane-replay 1\nfight 1 0 2 ~ ryu\n", 2, "difficulty"},
      {"zorvane-replay 1\nfight 1 1 2 ~ ryu,,girl\n", 2, "empty entry"},
      {"zorvane-replay 1\nfight 1 1 2 ~ a,b,c,d,e,f,g,h\n", 2, "at most 7"},
      {"zorvane-replay 1\nstart 5 launch\n", 2, "step 0"},
      {"zorvane-replay 1\nstart 5 fade 1e9\n", 2, "fade"},
      {"zorvane-replay 1\nseed 1\nseed 2\n", 3, "second"},
      {"zorvane-replay 1\n11 key down 5\n", 2, "before the 'start'"},
      {head + "10 key down 5\n", 8, "after the start"},
      {head + "12 key down 5\n11 key up 5\n", 9, "go back"},
      {head + "12 key press 5\n", 8, "'down' or 'up'"},
      {head + "12 key down 5000\n", 8, "key code"},
      {head + "12 touch began 0 nan 0\n", 8, "position"},
      {head + "12 touch began 0 1e30 0\n", 8, "position"},
      {head + "12 touch tapped 0 0 0\n", 8, "phases"},
      {head + "12 mouse 1\n", 8, "unknown event"},
      {head + "99999999999999999999 key down 1\n", 8, "unknown line"},
      {head + "check 12 xyz\n", 8, "check"},
      {head + "held 1 x\n", 8, "held"},
      {head + "global a b c\n", 8, "global"},
      // The lead-in scene: format 4 only, one plain name, once.
      {head + "lead-in FightAgainst\n", 8, "format 4"},
      {"zorvane-replay 4\n" + head.substr(17) + "lead-in\n", 8, "lead-in"},
      {"zorvane-replay 4\n" + head.substr(17) + "lead-in A B\n", 8, "lead-in"},
      {"zorvane-replay 4\n" + head.substr(17) + "lead-in A\nlead-in A\n", 9, "second"},
      // Held touches: format 3 only, groups of five, no source or id twice.
      {head + "held-touches 0 0 1 2 free\n", 8, "format 3"},
      {"zorvane-replay 3\n" + head.substr(17) + "held-touches 0 0 1 2\n", 8, "held-touches"},
      {"zorvane-replay 3\n" + head.substr(17) + "held-touches 0 0 1 2 down\n", 8, "free"},
      {"zorvane-replay 3\n" + head.substr(17) + "held-touches 0 -1 1 2 free\n", 8, "id"},
      {"zorvane-replay 3\n" + head.substr(17) + "held-touches 0 0 nan 2 free\n", 8, "position"},
      {"zorvane-replay 3\n" + head.substr(17) + "held-touches 0 0 1 2 free 0 1 1 2 free\n", 8,
       "two touches"},
      {"zorvane-replay 3\n" + head.substr(17) + "held-touches 0 0 1 2 free 5 0 1 2 free\n", 8,
       "two touches"},
      {head + "bogus\n", 8, "unknown line"},
      {head + "end 20 0000000000000000\n12 key down 5\n", 9, "follow the 'end'"},
      {head + "12 key down 5\n", 0, "cut short"},
      // 1,024 events at one step are played; the next one is refused.
      {head + eventsAt(12, 1024) + eventsAt(13, 1024) + "13 key down 5\n", 2056,
       "more than 1024 events in step 13"},
  };
  for (const auto& c : cases) {
    Replay r;
    ReplayError error;
    EXPECT_FALSE(parseReplay(c.text, r, error)) << c.text;
    EXPECT_EQ(error.line, c.line) << c.text << " -> " << error.message;
    EXPECT_NE(error.message.find(c.says), std::string::npos) << c.text << " -> " << error.message;
    // Holds even where good events come before the bad line, as in the last case with its 2,048
    // accepted ones: a refused text must not leave a partly filled event list.
    EXPECT_TRUE(r.events.empty());
  }
}

// Keys are written as code and name; a code, a name or both read back.
TEST(ReplayFileTest, KeysReadByCodeByNameOrBoth) {
  // The held line mixes names and a code on purpose. With it the header has eight lines.
  const std::string head =
      "zorvane-replay 2\nbuild b\nseed 1\nrandom 0000000000000001 0000000000000000 "
      "0000000000000000 0000000000000000\nrandom-after 0000000000000001 0000000000000000 "
      "0000000000000000 0000000000000000\nfight 1 1 2 ~ ryu\nstart 10 fade 0.5\n"
      "held Space 124 Digit3\n";
  Replay r;
  ReplayError error;
  ASSERT_TRUE(parseReplay(head +
                              "11 key down 127\n11 key down D\n11 key down 127 D\n"
                              "12 key up 26 LeftArrow\n12 key up 1000\nend 20 0000000000000000\n",
                          r, error))
      << error.line << ": " << error.message;
  // Space reads as 59 and Digit3 as 79, while 124 is taken as given. The order of the line is
  // kept.
  EXPECT_EQ(r.heldKeys, (std::vector<int>{59, 124, 79}));
  ASSERT_EQ(r.events.size(), 5u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(r.events[i].code, 127) << i;
  EXPECT_EQ(r.events[3].code, 26);
  EXPECT_EQ(formatReplayEvent(r.events[0]), "11 key down 127 D");
  EXPECT_EQ(formatReplayEvent(r.events[3]), "12 key up 26 LeftArrow");
  EXPECT_EQ(formatReplayEvent(r.events[4]), "12 key up 1000");  // a code without a name
  const std::string text = formatReplay(r);
  // Unlike the event lines, the held line is written with names alone, so the 124 that was read
  // comes back as A.
  EXPECT_NE(text.find("\nheld Space A Digit3\n"), std::string::npos) << text;
}

// Touches down when the fight began are written only when there are some, in
// the one format that knows them; a replay without them stays format 2.
TEST(ReplayFileTest, ALeadInSceneNeedsFormatFourAndOnlyThen) {
  Replay r;
  ReplayError error;
  ASSERT_TRUE(parseReplay(kGood, r, error));
  r.leadIn = "FightAgainst";
  const std::string text = formatReplay(r);
  EXPECT_EQ(text.substr(0, 17), "zorvane-replay 4\n");
  EXPECT_NE(text.find("\nlead-in FightAgainst\n"), std::string::npos) << text;
  Replay again;
  ASSERT_TRUE(parseReplay(text, again, error)) << error.message << "\n" << text;
  EXPECT_EQ(again.leadIn, "FightAgainst");
  EXPECT_EQ(formatReplay(again), text);
  std::string edited = text;
  // 20 is the length of "lead-in FightAgainst". The new name is just as well formed, so only the
  // sum can give the edit away.
  edited.replace(edited.find("lead-in FightAgainst"), 20, "lead-in MenuScene");
  EXPECT_FALSE(parseReplay(edited, again, error));
  EXPECT_TRUE(namesLine(error.message, "lead-in")) << error.message;
}

TEST(ReplayFileTest, HeldTouchesNeedFormatThreeAndOnlyThen) {
  Replay r;
  ReplayError error;
  ASSERT_TRUE(parseReplay(kGood, r, error));
  // kGood declares format 1 but is written as format 2: the number is chosen when writing, not
  // carried over from the text that was read.
  EXPECT_EQ(formatReplay(r).substr(0, 17), "zorvane-replay 2\n");
  // The sources -1 and 7 and the ids 0 and 2 differ because a repeated source or id is refused. A
  // negative source is accepted, a negative id is not. The last field is written as "free" when
  // false and "swallowed" when true.
  r.heldTouches = {{-1, 0, 640.5f, 0.1f + 0.2f, false}, {7, 2, 3, 4, true}};
  const std::string text = formatReplay(r);
  EXPECT_EQ(text.substr(0, 17), "zorvane-replay 3\n");
  EXPECT_NE(text.find("\nheld-touches -1 0 640.5 "), std::string::npos) << text;
  EXPECT_NE(text.find(" 7 2 3 4 swallowed\n"), std::string::npos) << text;
  Replay again;
  ASSERT_TRUE(parseReplay(text, again, error)) << error.message << "\n" << text;
  EXPECT_EQ(again.heldTouches, r.heldTouches);
  EXPECT_EQ(formatReplay(again), text);
  // The sum covers the line: an edited touch is refused.
  std::string edited = text;
  // The search includes the newline to find the word at the end of its line, but only the 10
  // characters of " swallowed" are replaced, so the line break stays. "free" is a valid word here,
  // which leaves the sum as the reason for refusal.
  edited.replace(edited.find(" swallowed\n"), 10, " free");
  EXPECT_FALSE(parseReplay(edited, again, error));
  EXPECT_NE(error.message.find("edited"), std::string::npos) << error.message;
  EXPECT_TRUE(namesLine(error.message, "held-touches")) << error.message;
}

// The sum line covers the header from the seed on: an edit there is refused,
// at the sum's line; the build line and the events are not part of it.
// The message names every line it covers.
TEST(ReplayFileTest, AnEditedHeaderDoesNotAddUpToItsSum) {
  Replay r;
  ReplayError error;
  ASSERT_TRUE(parseReplay(kGood, r, error));
  // kGood has no pack or saves-left lines. They are set here so that the written header contains
  // them and the edits below can reach them.
  r.pack = {{"images", 0x1234}, {"top-level", 0x5678}};
  r.savesLeft = 2;
  const std::string text = formatReplay(r);
  Replay again;
  ASSERT_TRUE(parseReplay(text, again, error)) << error.message << "\n" << text;
  EXPECT_EQ(again.pack, r.pack);
  // Works on a fresh copy of text, so each edit is tried alone. If `from` is missing, the EXPECT
  // names it and replace then throws std::out_of_range, which ends the test.
  const auto edited = [&](const std::string& from, const std::string& to) {
    std::string t = text;
    const size_t at = t.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return t.replace(at, from.size(), to);
  };
  const int sumLine = int(std::count(text.begin(), text.begin() + text.find("\nsum "), '\n')) + 2;
  struct Edit {
    std::string line, from, to;
  };
  // Each replacement is itself a valid value, so the parser has no other ground for refusing it.
  // Moving the start to 699, for example, still leaves the first event at 701 after it.
  for (const auto& [line, from, to] : std::vector<Edit>{
           {"seed", "seed 42", "seed 43"},
           {"random", "random 0000000000000001", "random 0000000000000003"},
           {"random-after", "random-after 0000000000000002", "random-after 0000000000000004"},
           {"fight", "fight 3 2 2", "fight 3 1 2"},
           {"start", "start 700 fade", "start 699 fade"},
           {"held", "\nheld ", "\nheld 60 "},
           {"saves-left", "saves-left 2", "saves-left 3"},
           {"global", "global comeHere 1", "global comeHere 0"},
           {"pack", "pack images 0000000000001234", "pack images 0000000000001235"}}) {
    EXPECT_FALSE(parseReplay(edited(from, to), again, error)) << from;
    // The error points at the sum line, not at the line that was changed. The sum shows only that
    // something it covers differs, so the message has to list the candidates.
    EXPECT_EQ(error.line, sumLine) << from;
    EXPECT_NE(error.message.find("edited after the fight was recorded"), std::string::npos)
        << error.message;
    EXPECT_TRUE(namesLine(error.message, line)) << line << ": " << error.message;
  }
  EXPECT_TRUE(parseReplay(edited("build 0.1.0+abc", "build other"), again, error)) << error.message;
  // Code and name change together, because a code paired with another key's name would be refused
  // whatever the sum says.
  EXPECT_TRUE(parseReplay(edited("900 key up 127 D", "900 key up 124 A"), again, error))
      << error.message;
}

TEST(ReplayFileTest, SurvivesArbitraryBytes) {
  // Every prefix of a good file and a few byte flips: refused or read, never a crash.
  const std::string good = kGood;
  // Results are ignored here, as some of these texts may be readable; what counts is that both
  // calls return for each cut position.
  for (size_t n = 0; n < good.size(); ++n) {
    Replay r;
    ReplayError error;
    std::string cut = good.substr(0, n);
    (void)parseReplay(cut, r, error);
    // Puts a NUL byte between the first n bytes and the rest, so the text grows by one byte and
    // loses none. At n = 2 it begins with "zo", the NUL, then "rvane".
    cut.push_back('\0');
    cut += good.substr(n);
    (void)parseReplay(cut, r, error);
  }
  Replay r;
  ReplayError error;
  // A file that cannot be opened is reported through the same ReplayError as a bad line, so
  // callers have one error path.
  EXPECT_FALSE(loadReplay("/nonexistent/fight.zrp", r, error));
  EXPECT_NE(error.message.find("cannot open"), std::string::npos);
}

}  // namespace
}  // namespace zorvane
