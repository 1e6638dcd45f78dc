// The desktop edition as a process a player starts: what reaches the
// terminal, and how a run that asked for a window ends without a display.
// Windows open on SDL's dummy video driver, so no display is needed; every
// run has its own settings and data folders.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "tests/game/text_files.h"
#include "tests/scratch_folder.h"
#include "tests/unserved_display.h"

namespace zorvane {
namespace {

using zorvane::testing::readAll;

struct GameRun {
  int status = -1;
  std::string out, err;
};

// Runs the game with `env` (assignments for env(1); an empty value counts as
// unset) and `args`, in folders named after the current test and `tag`.
GameRun runGame(const std::string& tag, const std::string& env, const std::string& args,
                const std::string& settings = "") {
  const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  const std::string dir = zorvane::testing::scratchFolder() + test + "-" + tag + "/";
  std::filesystem::create_directories(dir + "config/zorvane");
  if (!settings.empty()) zorvane::testing::writeFile(dir + "config/zorvane/settings.ini", settings);
  const std::string command =
      "env XDG_CONFIG_HOME='" + dir + "config' " + env + " '" + ZORVANE_EXE + "' " +
      (args.find("--data-dir") == std::string::npos ? "--data-dir '" + dir + "data' " : "") + args +
      " >'" + dir + "out.txt' 2>'" + dir + "err.txt'";
  GameRun run;
  const int status = std::system(command.c_str());
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = readAll(dir + "out.txt");
  run.err = readAll(dir + "err.txt");
  return run;
}

size_t occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

long lines(const std::string& text) {
  return std::count(text.begin(), text.end(), '\n');
}

// A fight prints its debug lines from the first steps on (the fighters'
// settings, their walking): half a simulated second shows them.
constexpr const char* kFight = "--fight --skip-intro --seed 3 --seconds 0.5 ";

TEST(DesktopRun, AWindowedRunKeepsTheTerminalQuietUnlessAskedHeadlessRunsPrint) {
  const std::string window = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy";
  const struct {
    const char* tag;
    const char* args;
    const char* settings;
    bool printed;
  } cases[] = {
      {"windowed", "", "", false},
      {"verbose-flag", "--verbose", "", true},
      {"verbose-setting", "", "[terminal]\nverbose = true\n", true},
      {"verbose-setting-quiet-flag", "--quiet", "verbose = true\n", false},
      {"headless", "--headless", "", true},
      {"headless-quiet", "--headless --quiet", "", false},
  };
  for (const auto& c : cases) {
    const GameRun run = runGame(c.tag, window, std::string(kFight) + c.args, c.settings);
    ASSERT_EQ(run.status, 0) << c.tag << ": " << run.err;
    EXPECT_EQ(lines(run.out) > 0, c.printed) << c.tag << ": " << lines(run.out) << " lines";
  }
  // Warnings go on reaching standard error in a quiet run.
  const GameRun broken = runGame("broken-setting", window, kFight, "verbose = maybe\n");
  EXPECT_EQ(lines(broken.out), 0);
  EXPECT_NE(broken.err.find("bad value 'maybe' for verbose"), std::string::npos) << broken.err;
}

// A DISPLAY left over from an old session (nothing answers on it).
TEST(DesktopRun, AStaleDisplayEndsARunThatAskedForAWindowAndFallsBackOtherwise) {
  const std::string display = ":" + std::to_string(testing::unservedDisplay());
  const std::string stale = "SDL_VIDEODRIVER= WAYLAND_DISPLAY= DISPLAY=" + display +
                            " DBUS_SESSION_BUS_ADDRESS=disabled: SDL_AUDIODRIVER=dummy";
  const struct {
    const char* args;
    int status;
    const char* says;
  } cases[] = {
      {"--windowed", 1, "cannot open the window asked for"},
      {"--fullscreen", 1, "cannot open the window asked for"},
      {"--require-window", 1, "cannot open the window asked for"},
      {"", 0, "running headless"},
  };
  for (const auto& c : cases) {
    const GameRun run = runGame(c.args[0] ? c.args + 2 : "plain", stale,
                                std::string(c.args) + " --skip-intro --seconds 0.2");
    EXPECT_EQ(run.status, c.status) << c.args << ": " << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << c.args << ": " << run.err;
    EXPECT_NE(run.err.find("cannot reach DISPLAY '" + display + "'"), std::string::npos) << run.err;
  }
}

// A player who started the game from a menu sees no terminal: a progress or
// settings file that cannot be written is told once on screen too.
TEST(DesktopRun, ProgressOrSettingsThatCannotBeWrittenAreToldOnceOnScreen) {
  const std::string scratch = zorvane::testing::scratchFolder() + "unwritable-";
  zorvane::testing::writeFile(scratch + "file", "a file where a folder should be");
  // The menu writes "\\msg.txt" as it opens; a folder of that name stops it.
  const std::string data = scratch + "data";
  std::filesystem::create_directories(data + "/\\msg.txt");
  const std::string window = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy";
  const std::string menu = " --skip-intro --seed 3 --seconds 0.5 --data-dir '" + data + "'";
  const struct {
    const char* tag;
    std::string env, args;
    const char* notice;
  } cases[] = {
      {"progress", window, "--headless" + menu,
       "Progress is not being saved: its folder cannot be written"},
      {"progress-windowed", window, menu,
       "Progress is not being saved: its folder cannot be written"},
      {"settings", window + " XDG_CONFIG_HOME='" + scratch + "file/below'", kFight,
       "Settings are not being saved: settings.ini cannot be written"},
  };
  for (const auto& c : cases) {
    const std::string events = scratch + c.tag + "-events.jsonl";
    const GameRun run = runGame(c.tag, c.env, c.args + " --events '" + events + "'");
    ASSERT_EQ(run.status, 0) << c.tag << ": " << run.err;
    const std::string log = readAll(events);
    size_t count = 0;
    for (size_t at = log.find(c.notice); at != std::string::npos; at = log.find(c.notice, at + 1))
      ++count;
    EXPECT_EQ(count, 1u) << c.tag << ": " << run.err;
  }
}

// A player who picks ONLINE and HOST A ROOM where the relay cannot be
// reached goes to the meeting screen and back to the menu in the one window
// the start opened (the terminal's --verbose lines name each window).
TEST(DesktopRun, AMeetingThatFailsGoesBackToTheMenuInTheSameWindow) {
  const std::string dir = zorvane::testing::scratchFolder() + "one-window-";
  // Enter closes the first menu's review box; O opens the online panel, H hosts.
  zorvane::testing::writeFile(dir + "keys.txt",
                              "0.3 key down 10\n0.4 key up 10\n0.8 key down 138\n"
                              "0.9 key up 138\n1.3 key down 131\n1.4 key up 131\n");
  const GameRun run =
      runGame("menu", "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy",
              "--verbose --skip-intro --seconds 4 --relay ws://127.0.0.1:1/ --input '" + dir +
                  "keys.txt' --events '" + dir + "events.jsonl'");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("cannot reach the relay"), std::string::npos) << run.err;
  const std::string log = readAll(dir + "events.jsonl");
  EXPECT_EQ(occurrences(log, "\"class\":\"MenuScene\""), 2u) << log;
  EXPECT_EQ(occurrences(log, "\"class\":\"MeetingScene\""), 1u) << log;
  size_t opened = 0;
  std::istringstream out(run.out);
  for (std::string line; std::getline(out, line);)
    opened += line.starts_with("shell: window ") && line.ends_with(" opened");
  EXPECT_EQ(opened, 1u) << run.out;
}

TEST(DesktopRun, QuietAndVerboseTogetherAreRefused) {
  const GameRun run = runGame("both", "", "--headless --quiet --verbose");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("--verbose"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace zorvane
