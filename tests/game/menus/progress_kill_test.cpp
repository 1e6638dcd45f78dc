// Progress writes under failure: a child process clears stage after stage
// (the stage file, then the kill total, as the fight's level progression
// writes them) and is killed with SIGKILL at random moments, then the next
// child goes on from what is on the disk. After every kill each file holds
// exactly one number, the old or the new one: neither count goes back, and
// the kill total misses at most the clear that the kill interrupted.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "engine/platform/writable_path.h"
#include "game/menus/progress_files.h"

namespace zorvane {
namespace {

namespace fs = std::filesystem;

constexpr int kKillsPerClear = 7;

// The whole file, which must be one number as "%d" writes it.
bool readNumber(const fs::path& path, int& value, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  text = s.str();
  if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  value = std::stoi(text);
  return true;
}

// Clears stage 1 again and again until killed.
[[noreturn]] void clearStagesForever() {
  const std::string stage = progress::stageFileName(1);
  for (;;) {
    progress::addToProgress(stage, 1);
    progress::addToProgress(progress::kKillCountFile, kKillsPerClear);
  }
}

TEST(ProgressKill, AKilledWriterLeavesTheOldOrTheNewNumber) {
  const fs::path dir =
      fs::path(::testing::TempDir()) / ("zorvane-progress-kill-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  eng::setWritablePath(dir.string() + "/");
  const fs::path stageFile = progress::pathOf(progress::stageFileName(1));
  const fs::path killFile = progress::pathOf(progress::kKillCountFile);

  std::mt19937 rng(20261225);
  int lastStage = 0, lastTotal = 0, lastLag = 0, checked = 0;
  for (int round = 0; round < 40; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) clearStagesForever();
    usleep(1000 + rng() % 20000);
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    if (!fs::exists(stageFile)) continue;  // killed before the first clear was written

    int stage = 0, total = 0;
    std::string text;
    ASSERT_TRUE(readNumber(stageFile, stage, text)) << "round " << round << ": '" << text << "'";
    if (fs::exists(killFile)) {
      ASSERT_TRUE(readNumber(killFile, total, text)) << "round " << round << ": '" << text << "'";
    }
    ASSERT_GE(stage, lastStage) << "round " << round;
    ASSERT_GE(total, lastTotal) << "round " << round;
    // A kill between a clear's two writes loses that clear's kills for good;
    // each kill can interrupt at most one clear.
    const int lag = kKillsPerClear * stage - total;
    EXPECT_EQ(lag % kKillsPerClear, 0) << "round " << round << ": " << stage << ", " << total;
    EXPECT_TRUE(lag == lastLag || lag == lastLag + kKillsPerClear)
        << "round " << round << ": stage " << stage << ", kills " << total;
    lastStage = stage;
    lastTotal = total;
    lastLag = lag;
    ++checked;
  }
  EXPECT_GT(lastStage, 0);
  EXPECT_GT(checked, 30);
  eng::setWritablePath("");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace zorvane
