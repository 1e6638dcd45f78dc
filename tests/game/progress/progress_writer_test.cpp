// progress_writer_test.cpp: saves handed to the background writer: what
// reads and the observers see while a write waits, the order the disk gets
// them in, a write the disk refuses late, and the writes still queued at the
// exit. The writer is held where a test looks at the time in between.
#include "game/progress/progress_writer.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/writable_path.h"
#include "game/progress/progress_files.h"
#include "tests/game/data_folder.h"

namespace zorvane::progress {
namespace {

namespace fs = std::filesystem;

class ProgressWriter : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = fs::path(::testing::TempDir()) /
          ("zorvane-writer-" + std::to_string(getpid()) + "-" + info->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    eng::setWritablePath(dir.string() + "/");
    warningObserver =
        eng::addWarningObserver([this](std::string_view w) { warnings.emplace_back(w); });
  }
  void TearDown() override {
    flushWrites();
    eng::removeWarningObserver(warningObserver);
    eng::setWritablePath("");
    fs::remove_all(dir);
  }
  // The disk as it is, without waiting for the writer.
  static std::string onDisk(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "<missing>";
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  fs::path dir;
  std::vector<std::string> warnings;
  int warningObserver = 0;
};

TEST_F(ProgressWriter, WhileAWriteWaitsItsTextIsWhatTheFileReadsAs) {
  if (!canQueueWrites()) GTEST_SKIP() << "this host writes at once";
  std::vector<std::string> heard;
  const int id = addFileObserver([&](const FileEvent& e) {
    heard.push_back(std::string(fileEventName(e.kind)) + " [" + std::string(e.text) + "] " +
                    std::to_string(e.value) + " " + (e.found ? "yes" : "no"));
  });
  const std::string path = pathOf(kKillCountFile);
  holdWrites(true);
  EXPECT_EQ(saveFile(path.c_str(), "5"), 1);
  EXPECT_EQ(onDisk(path), "<missing>");  // still queued
  EXPECT_EQ(readFile(path.c_str()), 5);
  EXPECT_EQ(addToProgress(kKillCountFile, 4), 9);  // the newest queued text counts
  EXPECT_EQ(saveFile(path.c_str(), "x7"), 1);
  EXPECT_EQ(readFile(path.c_str()), 0);  // and is judged as a file's text would be
  EXPECT_EQ(onDisk(path), "<missing>");
  removeFileObserver(id);
  flushWrites();
  EXPECT_EQ(onDisk(path), "x7");
  EXPECT_FALSE(fs::exists(path + ".new"));
  EXPECT_EQ(readFile(path.c_str()), 0);
  // The observers heard what they hear of writes made at once.
  const std::vector<std::string> expected = {"write [5] 1 yes",  "read [] 5 yes",
                                             "read [] 5 yes",    "write [9] 1 yes",
                                             "write [x7] 1 yes", "read [] 0 yes"};
  EXPECT_EQ(heard, expected);
  ASSERT_EQ(warnings.size(), 1u) << ::testing::PrintToString(warnings);
  EXPECT_NE(warnings[0].find("does not hold a number"), std::string::npos) << warnings[0];
}

TEST_F(ProgressWriter, QueuedWritesAreMadeInTheOrderTheyWereSaved) {
  if (!canQueueWrites()) GTEST_SKIP() << "this host writes at once";
  // More than the queue holds: the saver waits for room instead of dropping any.
  holdWrites(true);
  for (int clear = 1; clear <= 50; ++clear) {
    saveProgress(stageFileName(1), clear);
    saveProgress(kKillCountFile, 7 * clear);
  }
  flushWrites();
  EXPECT_EQ(onDisk(pathOf(stageFileName(1))), "50");
  EXPECT_EQ(onDisk(pathOf(kKillCountFile)), "350");

  // Failures come back in the order the writes were queued.
  std::vector<std::string> folders;
  holdWrites(true);
  for (const char* name : {"c", "a", "b"}) {
    fs::create_directories(dir / name);
    folders.push_back((dir / name / "\\stage2.txt").string());
    EXPECT_EQ(saveFile(folders.back().c_str(), "1"), 1);
  }
  for (const char* name : {"c", "a", "b"}) fs::remove_all(dir / name);
  flushWrites();
  ASSERT_EQ(warnings.size(), 3u) << ::testing::PrintToString(warnings);
  for (size_t i = 0; i < folders.size(); ++i)
    EXPECT_NE(warnings[i].find(folders[i]), std::string::npos) << warnings[i];
}

TEST_F(ProgressWriter, AWriteTheDiskRefusesLaterIsWarnedOnceAndTheOldNumberStays) {
  if (!canQueueWrites()) GTEST_SKIP() << "this host writes at once";
  const std::string path = pathOf(stageFileName(3));
  ASSERT_EQ(saveFile(path.c_str(), "5"), 1);
  flushWrites();
  holdWrites(true);
  EXPECT_EQ(saveFile(path.c_str(), "6"), 1);
  fs::create_directories(path + ".new/blocked");  // in the way once the write is made
  flushWrites();
  ASSERT_EQ(warnings.size(), 1u) << ::testing::PrintToString(warnings);
  EXPECT_NE(warnings[0].find(path + " cannot be written"), std::string::npos) << warnings[0];
  EXPECT_EQ(onDisk(path), "5");
  EXPECT_EQ(readFile(path.c_str()), 5);  // the disk again, not the lost text
  // The next write meets the same block at once: refused, and not warned again.
  EXPECT_EQ(saveFile(path.c_str(), "7"), 0);
  EXPECT_EQ(onDisk(path), "5");
  EXPECT_EQ(warnings.size(), 1u) << ::testing::PrintToString(warnings);
}

TEST_F(ProgressWriter, TheExitMakesTheWritesStillQueued) {
  if (!canQueueWrites()) GTEST_SKIP() << "this host writes at once";
  const std::string path = pathOf(kKillCountFile);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    holdWrites(true);
    saveFile(path.c_str(), "41");
    saveFile(path.c_str(), "42");
    std::exit(onDisk(path) == "<missing>" ? 0 : 3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(onDisk(path), "42");
  EXPECT_FALSE(fs::exists(path + ".new"));
}

TEST_F(ProgressWriter, ATestsDataFolderIsRemovedWholeWhileAWriteWaits) {
  if (!canQueueWrites()) GTEST_SKIP() << "this host writes at once";
  // What a fixture's TearDown meets: saves of the screen it showed, queued.
  const fs::path folder = dir / "shown";
  fs::create_directories(folder);
  holdWrites(true);
  for (const char* name : {"\\msg.txt", "\\time.txt"})
    EXPECT_EQ(saveFile((folder / name).c_str(), "1"), 1);
  zorvane::testing::removeDataFolder(folder.string());
  EXPECT_FALSE(fs::exists(folder));
  flushWrites();
  EXPECT_FALSE(fs::exists(folder)) << "a save landed after the folder went";
  EXPECT_TRUE(warnings.empty()) << warnings.front();
}

}  // namespace
}  // namespace zorvane::progress
