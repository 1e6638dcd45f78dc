// The bot as a process: from the splash through the menus into a fight, and a
// whole stage 1 on Easy cleared end to end on a fixed seed.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "tests/game/app/text_files.h"
#include "tests/scratch_folder.h"

namespace zorvane {
namespace {

std::string tempPath(const std::string& name) {
  return zorvane::testing::scratchFolder() + "bot-" + name;
}

using zorvane::testing::readAll;

// Runs the game headless with the bot; returns its exit status.
int runBot(const std::string& args, std::string& out) {
  const std::string outPath = tempPath("out.txt"), data = tempPath("data");
  std::filesystem::remove_all(data);
  const std::string command = std::string("'") + ZORVANE_EXE + "' --headless --quiet --bot " +
                              args + " --data-dir '" + data + "' >'" + outPath + "' 2>&1";
  const int status = std::system(command.c_str());
  out = readAll(outPath);
  std::filesystem::remove_all(data);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

nlohmann::json lastResult(const std::string& out) {
  const size_t at = out.rfind("bot-result ");
  if (at == std::string::npos) return nullptr;
  const size_t end = out.find('\n', at);
  return nlohmann::json::parse(out.substr(at + 11, end - at - 11), nullptr, false);
}

TEST(BotRun, ClearsStageOneOnEasyWithinTenSimulatedMinutes) {
  std::string out;
  ASSERT_EQ(runBot("--fight --stage 1 --difficulty 1 --seed 4 --bot-fights 1 --seconds 600", out),
            0)
      << out;
  const nlohmann::json result = lastResult(out);
  ASSERT_TRUE(result.is_object()) << out;
  EXPECT_EQ(result["outcome"], "cleared") << out;
  EXPECT_EQ(result["level"], 7);
  EXPECT_LT(result["seconds"].get<double>(), 600);
  EXPECT_GT(result["beaten"].get<int>(), 5 * 11);  // at least the five waves of stage 1
}

TEST(BotRun, DrivesTheMenusFromTheSplashIntoATwoPlayerFight) {
  std::string out;
  const std::string dump = tempPath("dump.json");
  ASSERT_EQ(runBot("--mode 3 --difficulty 2 --seed 2 --seconds 45 --dump '" + dump + "'", out), 0)
      << out;
  const auto world = nlohmann::json::parse(readAll(dump), nullptr, false);
  ASSERT_TRUE(world.is_object());
  EXPECT_EQ(world["scene"], "EndlessFightScene");
  EXPECT_EQ(world["globals"]["totalPlayersPlaying"], 0);  // two players
  EXPECT_EQ(world["globals"]["difficultyLevelEndless"], 2);
  std::filesystem::remove(dump);
}

}  // namespace
}  // namespace zorvane
