// The game as a process started without --fight: the splashes and the
// loading scene lead to the main menu, whose Back key and quit button end the
// run at once with a normal status, the dump and event log still written.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/game/text_files.h"
#include "tests/scratch_folder.h"

namespace zorvane {
namespace {

using nlohmann::json;

std::string tempPath(const std::string& name) {
  // One name per test process: the suites run in parallel.
  return zorvane::testing::scratchFolder() + "title-run-" + name;
}

using zorvane::testing::readAll;

struct GameRun {
  int status = -1;
  json dump;
  std::vector<json> events;
};

// Runs the game for at most `seconds` with `script` as input; the run's
// files are named after the current test, so tests may run side by side.
GameRun runTitle(const std::string& script, double seconds, const std::string& dataDir) {
  const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  const std::string input = tempPath(test + "-input.txt"), dump = tempPath(test + "-dump.json"),
                    events = tempPath(test + "-events.jsonl");
  std::ofstream(input) << script;
  const std::string command =
      std::string("'") + ZORVANE_EXE + "' --headless --quiet --seed 4 --seconds " +
      std::to_string(seconds) + " --data-dir '" + dataDir + "' --input '" + input + "' --dump '" +
      dump + "' --events '" + events + "' >'" + tempPath(test + "-out.txt") + "' 2>'" +
      tempPath(test + "-err.txt") + "'";
  GameRun run;
  const int status = std::system(command.c_str());
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.dump = json::parse(readAll(dump), nullptr, false);
  std::istringstream lines(readAll(events));
  for (std::string line; std::getline(lines, line);) run.events.push_back(json::parse(line));
  return run;
}

std::vector<std::string> eventsOf(const GameRun& run, const std::string& kind, const char* field) {
  std::vector<std::string> found;
  for (const json& e : run.events)
    if (e["event"] == kind) found.push_back(e[field].get<std::string>());
  return found;
}

TEST(TitleRun, SplashesLeadToTheMenuWhichAsksForARatingOnlyOnce) {
  const std::string data = tempPath("data-once/");
  std::filesystem::remove_all(data);
  const GameRun first = runTitle("", 12.5, data);
  ASSERT_EQ(first.status, 0);
  EXPECT_EQ(eventsOf(first, "scene", "class"),
            (std::vector<std::string>{"Logovideo", "Logovideo2", "LoadScene", "MenuScene"}));
  // Whatever the splashes prepare ahead, the scenes change on the same steps.
  std::vector<long> steps;
  for (const json& e : first.events)
    if (e["event"] == "scene") steps.push_back(std::lround(e["t"].get<double>() * 60));
  EXPECT_EQ(steps, (std::vector<long>{0, 344, 592, 673}));
  EXPECT_EQ(eventsOf(first, "message", "title"),
            (std::vector<std::string>{"Zorvane Game Request"}));
  EXPECT_EQ(first.dump["scene"], "MenuScene");
  EXPECT_EQ(readAll(data + "\\msg.txt"), "1");

  const GameRun second = runTitle("", 12.5, data);
  ASSERT_EQ(second.status, 0);
  EXPECT_TRUE(eventsOf(second, "message", "title").empty());
}

// The menu is up from about 11.2 s; each way out ends the run where it is used.
TEST(TitleRun, BackKeyAndQuitButtonEndTheRunAtOnceWithStatusZero) {
  struct Row {
    const char* name;
    const char* script;
  };
  const Row rows[] = {
      {"Back key", "12 key down 6\n12.1 key up 6\n"},
      {"quit button", "12 touch began 1 0.0168 0.97\n12.05 touch ended 1 0.0168 0.97\n"},
  };
  for (const Row& row : rows) {
    const std::string data = tempPath("data-quit/");
    std::filesystem::remove_all(data);
    const GameRun run = runTitle(row.script, 20, data);
    EXPECT_EQ(run.status, 0) << row.name;
    ASSERT_TRUE(run.dump.is_object()) << row.name;
    EXPECT_EQ(run.dump["scene"], "MenuScene") << row.name;
    EXPECT_LT(run.dump["time"].get<double>(), 12.2) << row.name;
    ASSERT_FALSE(run.events.empty()) << row.name;
  }
}

}  // namespace
}  // namespace zorvane
