// The scenario runner as a process: a short scripted fight, then the dump and
// the event log it leaves; bad scripts and flags end with status 2.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/game/text_files.h"
#include "tests/scratch_folder.h"

namespace zorvane {
namespace {

using nlohmann::json;

// Each test launches the built game through the shell, waits for it to end and then judges the run
// from outside: its exit status, the redirected output, the JSON dump of the final world and the
// event log with one JSON object per line. Input goes in as a script file of timed key and touch
// lines. That fixes the order: scripts are written before the launch, and results are read after
// it has returned. Runs meet only in the scratch folder, where a redirect empties an old output
// file before it is reused.
std::string tempPath(const std::string& name) {
  // One name per test process: the suites run in parallel.
  return zorvane::testing::scratchFolder() + "scenario-" + name;
}

using zorvane::testing::readAll;

using zorvane::testing::writeFile;

// Runs the game with `args`; standard output and error go to files.
int runGame(const std::string& args, const std::string& out, const std::string& err,
            const std::string& environment = "") {
  const std::string command = environment + "'" + ZORVANE_EXE + "' --headless --quiet " + args +
                              " >'" + out + "' 2>'" + err + "'";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<json> readEvents(const std::string& path) {
  std::vector<json> events;
  std::istringstream lines(readAll(path));
  // A line that is not valid JSON makes parse() throw, so a damaged log fails the test instead of
  // losing an event. A log that cannot be read gives an empty list.
  for (std::string line; std::getline(lines, line);) events.push_back(json::parse(line));
  return events;
}

TEST(Scenario, ScriptedTwoSecondFightLeavesADumpAndAnEventLog) {
  const std::string script = tempPath("walk.txt"), dump = tempPath("dump.json"),
                    events = tempPath("events.jsonl"), shot = tempPath("shot.png");
  writeFile(script,
            "# walk right for half a second, then tap the screen\n"
            "0.5 key down 27\n1.0 key up 27\n1.2 touch began 0 0.5 0.5\n1.3 touch ended 0 0.5 "
            "0.5\n");
  const int status = runGame(
      "--fight --team ryu --stage 1 --difficulty 1 --mode 2 --seed 5 "
      "--seconds 2 --input '" +
          script + "' --dump '" + dump + "' --events '" + events + "' --screenshot '" + shot +
          "' --at 1.5",
      tempPath("out.txt"), tempPath("err.txt"));
  ASSERT_EQ(status, 0) << readAll(tempPath("err.txt"));
  EXPECT_EQ(readAll(tempPath("out.txt")), "");  // --quiet: no debug lines

  const json world = json::parse(readAll(dump));
  EXPECT_DOUBLE_EQ(world["time"].get<double>(), 2.0);
  // Sixty steps to the second: 2 s * 60 = 120 frames.
  EXPECT_EQ(world["frame"], 120);
  EXPECT_EQ(world["scene"], "EndlessFightScene");
  EXPECT_EQ(world["globals"]["fighterNameEndless"], "ryu");
  EXPECT_EQ(world["globals"]["totalPlayersPlaying"], 3);
  EXPECT_EQ(world["globals"]["playerValue"], 1);  // the first partner joins at 2 s
  EXPECT_EQ(world["dataSet"].size(), 7u);
  EXPECT_EQ(world["hud"]["fighterHealth"], 100.0);
  std::vector<int> tags;
  for (const json& child : world["fightLayer"]["children"]) tags.push_back(child["tag"]);
  for (int tag : {19911, 101, 9901, 8801, 9234, 987654, 876543, 876540})
    EXPECT_NE(std::find(tags.begin(), tags.end(), tag), tags.end()) << tag;

  const std::vector<json> log = readEvents(events);
  // An event matches when it holds each field of the probe with an equal value; its further fields
  // are ignored. `contains` has to come first, because operator[] on a const json must not be
  // given a missing key.
  auto has = [&](const json& probe) {
    return std::any_of(log.begin(), log.end(), [&](const json& e) {
      for (auto& [k, v] : probe.items())
        if (!e.contains(k) || e[k] != v) return false;
      return true;
    });
  };
  EXPECT_TRUE(has({{"event", "debug"}, {"text", "name = ryu"}}));
  EXPECT_TRUE(  // the desktop edition's ads succeed silently
      has({{"event", "bridge"}, {"function", "hideAd"}, {"argument", "abc"}, {"result", 1}}));
  EXPECT_TRUE(has({{"event", "scene"}, {"class", "EndlessFightScene"}}));
  EXPECT_TRUE(has({{"event", "screenshot"}, {"t", 1.5}, {"saved", true}}));
  // A PNG file starts with one non-text byte and then the letters PNG, hence the offset of 1. An
  // empty file fails too, since substr(1) throws on it.
  EXPECT_EQ(readAll(shot).substr(1, 3), "PNG");
}

TEST(Scenario, WalkPunchAndJumpFromTheKeyboard) {
  // Hold D, tap V, tap N; placeholder pictures keep the sizes independent of the pack.
  const std::string script = tempPath("moves.txt"), dump = tempPath("moves.json"),
                    events = tempPath("moves.jsonl"), assets = tempPath("no-assets");
  writeFile(script,
            "0 key down 127\n1.5 key up 127\n2 key down 145\n2.05 key up 145\n"
            "3 key down 137\n3.05 key up 137\n");
  std::system(("mkdir -p '" + assets + "'").c_str());
  ASSERT_EQ(runGame("--fight --seed 3 --seconds 5 --assets '" + assets + "' --input '" + script +
                        "' --dump '" + dump + "' --events '" + events + "'",
                    tempPath("o"), tempPath("e")),
            0)
      << readAll(tempPath("e"));
  const json world = json::parse(readAll(dump));
  const json* p1 = nullptr;
  for (const json& c : world["fightLayer"]["children"])
    if (c["tag"] == 101) p1 = &c;
  ASSERT_NE(p1, nullptr);
  // Walking steps are 1.6 box widths each; the jump adds a whole percentage of
  // the width between 15 and 45.
  const double step = 1.6 * (*p1)["width"].get<double>();
  // The distance from the starting place, 0.4 of the 1280 wide screen, which is x = 512.
  const double moved = (*p1)["x"].get<double>() - 0.4 * 1280;
  // The test knows neither the number of steps nor the percentage drawn for the jump, so it tries
  // each pair: 3 steps with r = 20 would explain 3 * step + 256. Neighbouring r values lie 12.8
  // apart, far more than the tolerance of 0.05.
  bool explained = false;
  for (int steps = 1; steps < 12; ++steps)
    for (int r = 15; r <= 45; ++r)
      explained |= std::abs(moved - steps * step - 1280.0 * r / 100) < 0.05;
  EXPECT_TRUE(explained) << "moved " << moved << " with steps of " << step;

  std::vector<std::string> effects;
  for (const json& e : readEvents(events))
    if (e["event"] == "sound" && e["call"] == "play-effect") effects.push_back(e["path"]);
  EXPECT_NE(std::find(effects.begin(), effects.end(), "sounds/punch1.mp3"), effects.end());
  EXPECT_NE(std::find(effects.begin(), effects.end(), "sounds/groundrecover.wav"), effects.end());
}

TEST(Scenario, SameSeedSameWorld) {
  std::string dumps[2];
  for (int i = 0; i < 2; ++i) {
    const std::string dump = tempPath("seed" + std::to_string(i) + ".json");
    ASSERT_EQ(
        runGame("--fight --seed 9 --seconds 9 --dump '" + dump + "'", tempPath("o"), tempPath("e")),
        0);
    dumps[i] = readAll(dump);
  }
  EXPECT_EQ(dumps[0], dumps[1]);
}

// What a fight holds, by kind, after the run: the fighters' pictures, the
// auras' particle pools and the process's peak; a headless run draws
// nothing and plays no sound, so the renderer holds no copies and nothing
// is decoded for a device.
TEST(Scenario, MemoryReportCountsWhatTheFightHoldsByKind) {
  const std::string out = tempPath("memory.txt");
  ASSERT_EQ(runGame("--fight --seed 9 --seconds 3 --memory-report", out, tempPath("e")), 0);
  std::map<std::string, std::pair<long, double>> kinds;
  std::istringstream lines(readAll(out));
  for (std::string line; std::getline(lines, line);) {
    char kind[64] = {};
    long count = 0;
    double size = 0;
    if (std::sscanf(line.c_str(), "memory: %63[a-z ] %ld, %lf MiB", kind, &count, &size) == 3) {
      std::string name = kind;
      name.erase(name.find_last_not_of(' ') + 1);  // the space before the count
      kinds[name] = {count, size};
    } else if (std::sscanf(line.c_str(), "memory: peak resident %lf MiB", &size) == 1)
      kinds["peak resident"] = {1, size};
  }
  ASSERT_EQ(kinds.size(), 8u) << readAll(out);
  EXPECT_GT(kinds["decoded pictures"].first, 10);
  EXPECT_GT(kinds["decoded pictures"].second, 1.0);
  EXPECT_TRUE(kinds.count("pictures decoded ahead")) << readAll(out);
  for (const char* none : {"renderer copies", "decoded sound effects", "music pieces"})
    EXPECT_EQ(kinds[none], (std::pair<long, double>{0, 0.0})) << none;
  EXPECT_GT(kinds["particle pools"].first, 0);
  EXPECT_GT(kinds["peak resident"].second, kinds["decoded pictures"].second);
}

// Two players, nobody pressing: player 1 falls at 21.4 s, yet the bandits
// and cops still fall to drums and cannons. The 21st of the first wave
// (stage 4: more than 20 needed) is down before the 30 s level check, which
// then opens level 2, lost fight or not.
TEST(Scenario, ALostFightStillCrossesTheLevelWhoseWaveFalls) {
  const std::string data = tempPath("lost-data");
  auto globalsAt = [&](const char* seconds) {
    const std::string dump = tempPath(std::string("lost-") + seconds + ".json");
    const int status =
        runGame("--fight --seed 9 --stage 4 --difficulty 4 --mode 3 --seconds " +
                    std::string(seconds) + " --dump '" + dump + "' --data-dir '" + data + "'",
                tempPath("o"), tempPath("e"));
    EXPECT_EQ(status, 0) << readAll(tempPath("e"));
    return json::parse(readAll(dump))["globals"];
  };
  const json before = globalsAt("29.9");
  EXPECT_TRUE(before["gameOverCheckEndless"]);
  EXPECT_EQ(before["levelValue"], 1);
  EXPECT_EQ(before["deductCopCountEndless"], 21);
  const json after = globalsAt("30.1");
  EXPECT_EQ(after["levelValue"], 2);
  EXPECT_EQ(after["deductCopCountEndless"], 0);
  EXPECT_FALSE(after["gameStarted"]);  // the next wave is open
}

TEST(Scenario, DumpOnStandardOutputIsTheOnlyOutput) {
  // Not quiet: the debug lines must still stay off standard output.
  const std::string out = tempPath("stdout.json");
  const std::string command = std::string("'") + ZORVANE_EXE +
                              "' --headless --fight --seconds 1 --dump - >'" + out +
                              "' 2>/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  // parse() refuses anything but white space around the JSON value, so one stray debug line on
  // standard output would fail here.
  const json world = json::parse(readAll(out));
  EXPECT_EQ(world["frame"], 60);
}

TEST(Scenario, BadScriptsAndFlagsEndWithStatusTwo) {
  const std::string script = tempPath("bad.txt");
  writeFile(script, "0 key down 27\n0.5 key sideways 27\n");
  const std::string err = tempPath("bad-err.txt");
  EXPECT_EQ(runGame("--fight --seconds 1 --input '" + script + "'", tempPath("o"), err), 2);
  EXPECT_NE(readAll(err).find(":2:"), std::string::npos) << readAll(err);
  for (const char* args : {"--no-such-flag", "--stage 9", "--team nobody", "--mode 4"}) {
    EXPECT_EQ(runGame(args, tempPath("o"), err), 2) << args;
    EXPECT_NE(readAll(err).find("--"), std::string::npos) << args;
  }
}

TEST(Scenario, OutputsThatCannotBeMadeEndTheRunBeforeItStarts) {
  // A long run: had the check waited for its end, the event log would exist.
  const std::string missing = tempPath("no-such-folder") + "/out.json";
  const std::string events = tempPath("early-events.jsonl"), err = tempPath("early-err.txt");
  // A log left by an earlier run would look like a started run, so it goes first.
  std::remove(events.c_str());
  EXPECT_EQ(runGame("--fight --seconds 100000 --dump '" + missing + "' --events '" + events + "'",
                    tempPath("o"), err),
            2);
  EXPECT_NE(readAll(err).find(missing), std::string::npos) << readAll(err);
  EXPECT_EQ(access(events.c_str(), F_OK), -1) << "the run started";
  EXPECT_EQ(runGame("--fight --seconds 100000 --events '" + missing + "'", tempPath("o"), err), 2);
  EXPECT_NE(readAll(err).find(missing), std::string::npos) << readAll(err);
}

TEST(Scenario, ADataFolderFromTheEnvironmentThatCannotBeMadeIsOneWarningAndThePlayGoesOn) {
  const std::string blocker = tempPath("data-blocker");
  writeFile(blocker, "a file where the data folder's parent should be");
  const std::string err = tempPath("data-err.txt");
  EXPECT_EQ(runGame("--fight --seconds 1", tempPath("o"), err,
                    "ZORVANE_DATA_DIR='" + blocker + "/data' "),
            0);
  const std::string warnings = readAll(err);
  EXPECT_EQ(std::count(warnings.begin(), warnings.end(), '\n'), 1) << warnings;
  EXPECT_NE(warnings.find(blocker), std::string::npos) << warnings;
}

// What the player names on the command line must be usable: each is refused
// before the run with status 2 and one line naming it, never waited on.
TEST(Scenario, UnusableFoldersAndPipesNamedOnTheCommandLineEndWithStatusTwo) {
  const std::string file = tempPath("a-file"), locked = tempPath("locked"), pipe = tempPath("pipe");
  writeFile(file, "not a folder");
  std::filesystem::create_directories(locked);
  std::filesystem::permissions(
      locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);  // no writer: a plain open would block
  struct Case {
    std::string args, names;
  };
  std::vector<Case> cases = {
      {"--fight --data-dir '" + file + "'", file},
      {"--fight --data-dir '" + file + "/data'", file},
      {"--fight --screenshot '" + tempPath("missing/shot.png") + "' --at 0.5", tempPath("missing")},
      {"--fight --screenshot '" + file + "/shot.png' --at 0.5", file},
      {"--replay '" + pipe + "'", pipe},
      {"--fight --input '" + pipe + "'", pipe},
  };
  if (geteuid() != 0) cases.push_back({"--fight --data-dir '" + locked + "'", locked});
  for (const Case& c : cases) {
    const std::string err = tempPath("refused-err.txt");
    EXPECT_EQ(runGame(c.args + " --seconds 1", tempPath("o"), err), 2) << c.args;
    const std::string said = readAll(err);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << c.args << ": " << said;
    EXPECT_NE(said.find(c.names), std::string::npos) << c.args << ": " << said;
  }
  std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
}

// SIGTERM and SIGINT end a run as its own end does: between two steps, its
// fight recorded, its event log whole, with 128 + the signal as its status.
TEST(Scenario, TermAndIntEndAHeadlessRunCleanly) {
  for (const int signal : {SIGTERM, SIGINT}) {
    const std::string data = tempPath("signal-data-" + std::to_string(signal)),
                      events = tempPath("signal-events-" + std::to_string(signal) + ".jsonl");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      freopen("/dev/null", "w", stdout);
      execl(ZORVANE_EXE, ZORVANE_EXE, "--headless", "--quiet", "--fight", "--seconds", "1e7",
            "--data-dir", data.c_str(), "--events", events.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    // Under way: the fight has begun logging.
    for (int i = 0; i < 600 && readAll(events).size() < 1000; ++i) usleep(50000);
    kill(child, signal);
    int status = 0;
    for (int i = 0; i < 600 && waitpid(child, &status, WNOHANG) == 0; ++i) usleep(50000);
    if (waitpid(child, &status, WNOHANG) == 0) {  // still running after 30 s: a hang
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      FAIL() << "signal " << signal << " did not end the run";
    }
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << signal << " killed the run";
    EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
    const std::string log = readAll(events);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), '\n') << "the event log was cut";
    std::error_code ec;
    EXPECT_FALSE(std::filesystem::is_empty(data + "/replays", ec)) << "the fight was not recorded";
  }
}

}  // namespace
}  // namespace zorvane
