// Monkey runs as processes: a session from launch goes through the menus
// into fights with keys, touches and pad buttons, ends with status 0, and
// one seed always gives the same session.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>

#include "tests/game/text_files.h"
#include "tests/scratch_folder.h"

namespace zorvane {
namespace {

using nlohmann::json;

struct Session {
  int status = -1;
  std::string hash;    // the world's state hash at the end
  std::string events;  // the whole event log
  std::string errors;
};

using zorvane::testing::readAll;

// A session of `seconds` from the studio splash, in a fresh data folder.
Session runMonkey(int seed, int seconds) {
  const std::string base = zorvane::testing::scratchFolder() + "monkey-" + std::to_string(seed);
  const std::string command =
      "rm -rf '" + base + "' && mkdir -p '" + base + "' && '" + ZORVANE_EXE +
      "' --headless --quiet --monkey " + std::to_string(seed) + " --seconds " +
      std::to_string(seconds) + " --data-dir '" + base + "' --events '" + base +
      "/events.jsonl' --hash >'" + base + "/out.txt' 2>'" + base + "/err.txt'";
  const int status = std::system(command.c_str());
  Session s;
  s.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  s.hash = readAll(base + "/out.txt");
  s.events = readAll(base + "/events.jsonl");
  s.errors = readAll(base + "/err.txt");
  return s;
}

TEST(Monkey, LaunchSessionGoesThroughTheMenusIntoFightsWithEveryKindOfInput) {
  const Session s = runMonkey(7, 150);
  ASSERT_EQ(s.status, 0) << s.errors;
  std::set<std::string> scenes;
  json tally;
  std::istringstream lines(s.events);
  for (std::string line; std::getline(lines, line);) {
    const json e = json::parse(line);
    if (e["event"] == "scene") scenes.insert(e["class"].get<std::string>());
    if (e["event"] == "monkey") tally = e;
  }
  for (const char* scene :
       {"MenuScene", "ChooseFighter", "ChooseStage", "FightAgainst", "EndlessFightScene"})
    EXPECT_TRUE(scenes.count(scene)) << scene;
  ASSERT_TRUE(tally.is_object()) << "no monkey tally in the event log";
  EXPECT_EQ(tally["steps"], 150 * 60);
  EXPECT_GE(tally["fights"].get<int>(), 1);
  EXPECT_GT(tally["fightSteps"].get<int>(), 0);
  EXPECT_GT(tally["keys"].get<int>(), 100);
  EXPECT_GT(tally["touches"].get<int>(), 50);
  EXPECT_GT(tally["padButtons"].get<int>(), 10);
  EXPECT_EQ(tally["padsOpen"], 2);  // both virtual pads reached the game
}

TEST(Monkey, OneSeedGivesOneSession) {
  const Session a = runMonkey(11, 60), b = runMonkey(11, 60), c = runMonkey(12, 60);
  ASSERT_EQ(a.status, 0) << a.errors;
  ASSERT_EQ(b.status, 0) << b.errors;
  ASSERT_EQ(c.status, 0) << c.errors;
  EXPECT_EQ(a.hash.size(), 17u);  // 16 hex digits and the line's end
  EXPECT_EQ(a.hash, b.hash);
  EXPECT_EQ(a.events, b.events);
  EXPECT_NE(a.hash, c.hash);
}

}  // namespace
}  // namespace zorvane
