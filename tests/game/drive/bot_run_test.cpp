// The bot as a process: from the splash through the menus into a fight, a
// whole stage 1 on Easy cleared end to end on a fixed seed, both players of a
// two-player fight kept fighting, the street's corner, saves (and the replay
// of a fight refused one), and the human style's mix of moves.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "tests/game/text_files.h"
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

// One bot fight with `args`; its result line.
nlohmann::json fightResult(const std::string& args) {
  std::string out;
  EXPECT_EQ(runBot("--fight --bot-fights 1 " + args, out), 0) << out;
  const nlohmann::json result = lastResult(out);
  EXPECT_TRUE(result.is_object()) << out;
  return result.is_object() ? result : nlohmann::json::object();
}

// Fights that once never ended: after player 1 fell, partners were shoved off
// the street's band, out of every step's reach, with the boss still standing.
TEST(BotRun, FightsThatOnceRanForeverEndWithinTenSimulatedMinutes) {
  for (const char* args :
       {"--stage 5 --difficulty 2 --seed 130", "--stage 1 --difficulty 1 --seed 100097",
        "--stage 1 --difficulty 1 --seed 101093"}) {
    const nlohmann::json result = fightResult(std::string(args) + " --seconds 600");
    EXPECT_NE(result.value("outcome", ""), "unfinished") << args << ": " << result;
    EXPECT_LT(result.value("seconds", 600.0), 600) << args;
  }
}

// Fights the bot once never ended: the last runners of a wave stood right
// below player 1, who turned to them, walked past and turned back for ever,
// and whose powers flew over them.
TEST(BotRun, LinesUpWithTheLastRunnersRightAcrossTheStreet) {
  for (const char* args :
       {"--stage 1 --difficulty 1 --seed 100105",
        "--stage 7 --difficulty 1 --seed 41 --team girl,ryu,ryuevil,krio,darkjon",
        "--stage 7 --difficulty 1 --seed 153 --team girl,ryu,ryuevil,krio,darkjon"}) {
    const nlohmann::json result = fightResult(std::string(args) + " --seconds 600");
    EXPECT_NE(result.value("outcome", ""), "unfinished") << args << ": " << result;
  }
}

TEST(BotRun, ClearsStageOneOnEasyWithinTenSimulatedMinutes) {
  const nlohmann::json result = fightResult("--stage 1 --difficulty 1 --seed 2 --seconds 600");
  EXPECT_EQ(result["outcome"], "cleared") << result;
  EXPECT_EQ(result["style"], "expert");
  EXPECT_EQ(result["level"], 7);
  EXPECT_GT(result["beaten"].get<int>(), 5 * 11);  // at least the five waves of stage 1
  // The clear is timed when the opponent falls, not at the next 5 s level check.
  const double clear = result["clearSeconds"].get<double>();
  EXPECT_LT(clear, result["seconds"].get<double>());
  EXPECT_GT(clear, result["seconds"].get<double>() - 5.01);
  ASSERT_EQ(result["levelSeconds"].size(), 6u);  // levels 2 to 6 and the clear
  for (size_t i = 1; i < 6; ++i)
    EXPECT_GT(result["levelSeconds"][i], result["levelSeconds"][i - 1]);
  EXPECT_GT(result["enemiesTaken"].get<double>(), 100.0 * 5 * 11);
  EXPECT_GE(result["healthAtClear"].get<double>(), 0);
}

// Player 2's punches and kicks do not charge its power, so a plan that waits
// for a charge stopped player 2 fighting after its first power.
TEST(BotRun, BothPlayersOfATwoPlayerFightKeepThrowingPowers) {
  const nlohmann::json result =
      fightResult("--mode 3 --stage 1 --difficulty 1 --seed 2 --seconds 40");
  EXPECT_EQ(result["mode"], 3);
  EXPECT_GT(result["player1"]["power"].get<int>(), 10) << result;
  EXPECT_GT(result["player2"]["power"].get<int>(), 10) << result;
}

// On this seed the bot used to walk into the street's top right corner with
// its target behind it and hold "up" there for the rest of the ten minutes.
TEST(BotRun, FindsItsWayOutOfTheStreetsCorner) {
  const nlohmann::json result = fightResult("--stage 2 --difficulty 1 --seed 100029 --seconds 600");
  EXPECT_NE(result["outcome"], "unfinished") << result;
  EXPECT_LT(result["seconds"].get<double>(), 600);
}

// The desktop services grant a save at once; the bot takes it unless told not to.
TEST(BotRun, TakesTheSavesTheServicesGrantUnlessToldNot) {
  const std::string fight = "--bot-style human --stage 7 --difficulty 4 --seed 3 --seconds 90 ";
  const nlohmann::json saved = fightResult(fight);
  EXPECT_GE(saved["saves"].get<int>(), 1) << saved;
  EXPECT_GT(saved["falls"].get<int>(), saved["saves"].get<int>()) << saved;
  const nlohmann::json refused = fightResult(fight + "--bot-saves off");
  EXPECT_EQ(refused["saves"], 0) << refused;
  EXPECT_EQ(refused["falls"], 1) << refused;
  EXPECT_EQ(refused["outcome"], "lost");
}

// A fight begun with today's saves used up is refused its save; its replay,
// played in a fresh folder of its own, must be refused it too and end in the
// recorded state.
TEST(BotRun, AFightWhoseSaveWasRefusedReplaysToTheRecordedState) {
  const std::string data = tempPath("used-up"), outPath = tempPath("used-up.txt");
  std::filesystem::remove_all(data);
  std::filesystem::create_directories(data);
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::ofstream(data + "/daily_saves.txt")
      << (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday << " 3\n";
  const std::string exe = std::string("'") + ZORVANE_EXE + "' --headless --quiet ";
  const std::string record = exe +
                             "--bot --fight --bot-fights 1 --bot-style human --stage 7 "
                             "--difficulty 4 --seed 3 --seconds 90 --data-dir '" +
                             data + "' >'" + outPath + "' 2>&1";
  ASSERT_EQ(std::system(record.c_str()), 0) << readAll(outPath);
  const nlohmann::json result = lastResult(readAll(outPath));
  ASSERT_TRUE(result.is_object()) << readAll(outPath);
  EXPECT_EQ(result["saves"], 0) << result;
  EXPECT_GE(result["falls"].get<int>(), 1) << result;
  std::string replay;
  for (const auto& entry : std::filesystem::directory_iterator(data + "/replays"))
    replay = entry.path().string();
  ASSERT_FALSE(replay.empty());
  const int status =
      std::system((exe + "--replay '" + replay + "' >'" + outPath + "' 2>&1").c_str());
  const std::string out = readAll(outPath);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
  EXPECT_NE(out.find("the closing state matches the recording"), std::string::npos) << out;
  std::filesystem::remove_all(data);
}

// The human style throws all four kinds of move, and the expert never jumps.
TEST(BotRun, TheHumanStyleMixesItsMovesAndSaysSo) {
  const nlohmann::json human =
      fightResult("--bot-style human --stage 1 --difficulty 1 --seed 3 --seconds 60");
  EXPECT_EQ(human["style"], "human");
  for (const char* move : {"punch", "kick", "jump", "power"})
    EXPECT_GT(human["player1"][move].get<int>(), 0) << move << " " << human;
  const nlohmann::json expert = fightResult("--stage 1 --difficulty 1 --seed 3 --seconds 60");
  EXPECT_EQ(expert["player1"]["jump"], 0) << expert;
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
