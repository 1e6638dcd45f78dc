// Progress writes under failure: a child process clears stage after stage
// (the stage file and the kill total written together, as the fight's level
// progression writes them) and is killed with SIGKILL at random moments;
// then the folder is settled as the next start settles it, and the next child
// goes on from what is on the disk. After every kill each file holds exactly
// one number, neither count goes back, and the two agree: both old or both
// new, never a clear whose kills were lost.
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
#include "game/progress/progress_files.h"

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
  for (;;)
    progress::addToProgressTogether({{stage, 1}, {progress::kKillCountFile, kKillsPerClear}});
}

TEST(ProgressKill, AKilledStageClearLeavesBothCountsOldOrBothNew) {
  std::string folder = ::testing::TempDir() + "zorvane-progress-kill-XXXXXX";
  ASSERT_NE(mkdtemp(folder.data()), nullptr);
  const fs::path dir = folder;
  eng::setWritablePath(dir.string() + "/");
  const fs::path stageFile = progress::pathOf(progress::stageFileName(1));
  const fs::path killFile = progress::pathOf(progress::kKillCountFile);

  std::mt19937 rng(20261225);
  int lastStage = 0, lastTotal = 0, checked = 0;
  for (int round = 0; round < 60; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) clearStagesForever();
    usleep(1000 + rng() % 20000);
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    progress::finishInterruptedWrites();  // what the next start does first
    EXPECT_FALSE(fs::exists(killFile.string() + ".new")) << "round " << round;
    if (!fs::exists(stageFile)) continue;  // killed before the first clear was written

    int stage = 0, total = 0;
    std::string text;
    ASSERT_TRUE(readNumber(stageFile, stage, text)) << "round " << round << ": '" << text << "'";
    if (fs::exists(killFile)) {
      ASSERT_TRUE(readNumber(killFile, total, text)) << "round " << round << ": '" << text << "'";
    }
    ASSERT_GE(stage, lastStage) << "round " << round;
    ASSERT_GE(total, lastTotal) << "round " << round;
    EXPECT_EQ(total, kKillsPerClear * stage) << "round " << round << ": stage " << stage;
    lastStage = stage;
    lastTotal = total;
    ++checked;
  }
  EXPECT_GT(lastStage, 0);
  EXPECT_GT(checked, 45);
  eng::setWritablePath("");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace zorvane
